#pragma once

// Table rows for evaluator tests: an expression and its expected result, or
// the error code it must fail with.

#include "foundation/caculate.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace calc_test {

struct Case {
    std::string expr;
    const char* text; // expected result, or nullptr when the evaluation fails
    int type;         // expected type, or the expected error code on failure
};

inline void Check(CCaculate& calc, const Case& c)
{
    std::string text = "junk";
    int type = 0;
    const bool ok = calc.Evaluate(c.expr, text, type);
    if (c.text) {
        ASSERT_TRUE(ok) << c.expr << " failed with " << calc.m_nError;
        EXPECT_EQ(text, c.text) << c.expr;
        EXPECT_EQ(type, c.type) << c.expr;
    } else {
        ASSERT_FALSE(ok) << c.expr << " gave " << text;
        EXPECT_EQ(calc.m_nError, c.type) << c.expr;
    }
}

// Runs every row `runs` times on the same evaluator; later runs replay the
// parsed texts and must agree with the first.
inline void CheckAll(CCaculate& calc, std::initializer_list<Case> cases, int runs = 1)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr);
        for (int i = 0; i < runs; ++i)
            Check(calc, c);
    }
}

} // namespace calc_test
