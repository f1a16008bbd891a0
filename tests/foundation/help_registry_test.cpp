/*
 * Checks registry-style keys and values that are kept in vorn.ini under the folder XDG_CONFIG_HOME
 * names. The fixture points that variable at a fresh folder for each test, so a test starts
 * without keys. WriteRegistryString creates a key along with its value; a CRegistryKey must then
 * be opened on it before it can query, delete or list.
 */
#include "foundation/registrykey.h"

#include "common/testutil.h"
#include "help_env.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Points the settings file into a private folder for the test.
class RegistryTest : public ::testing::Test {
protected:
    // Must stay declared before m_config, whose initializer uses its path. Destruction runs in
    // reverse, so the guard goes first and the folder after it.
    vo::test::TempDir m_dir;
    vo::test::EnvGuard m_config{"XDG_CONFIG_HOME", m_dir.path().string()};
};

TEST_F(RegistryTest, ValuesWrittenUnderAKeyAreReadBackFromTheUsersSettingsFile)
{
    EXPECT_EQ(CRegistryKey::SettingsFilePath(), (m_dir.path() / "vorn.ini").string());
    const char* key = "Software\\VoFiles\\Vorn\\标准版";
    ASSERT_EQ(WriteRegistryString(key, "DataDir", "/home/u/岚衡数据/某单位"), kRegistryOk);
    ASSERT_EQ(WriteRegistryString(key, "Opno", "101"), kRegistryOk);
    ASSERT_EQ(WriteRegistryString(key, "tablabel_1", "总账, 明细"), kRegistryOk);
    EXPECT_TRUE(std::filesystem::exists(m_dir.path() / "vorn.ini"));

    CRegistryKey k;
    // Slashes and a trailing separator must lead to the same key that was written with
    // backslashes.
    ASSERT_EQ(k.Open(RegistryRoot::CurrentUser, "Software/VoFiles/Vorn/标准版/"), kRegistryOk);
    std::string text = "stale";
    EXPECT_EQ(k.QueryString(text, "DataDir"), kRegistryOk);
    EXPECT_EQ(text, "/home/u/岚衡数据/某单位");
    EXPECT_EQ(k.QueryString(text, "tablabel_1"), kRegistryOk);
    EXPECT_EQ(text, "总账, 明细");
    // A missing value clears the output, so an earlier result cannot be mistaken for it.
    EXPECT_EQ(k.QueryString(text, "RootDir"), kRegistryNotFound);
    EXPECT_EQ(text, "");
    EXPECT_EQ(ReadRegistryString(key, "Opno"), "101");

    EXPECT_EQ(k.DeleteValue("Opno"), kRegistryOk);
    EXPECT_EQ(ReadRegistryString(key, "Opno"), "");
    EXPECT_EQ(k.DeleteValue("Opno"), kRegistryNotFound);
}

TEST_F(RegistryTest, MissingKeysDoNotOpenAndAreNotCreatedByOpening)
{
    CRegistryKey k;
    EXPECT_EQ(k.Open(RegistryRoot::CurrentUser, "Software\\VoFiles\\Vorn\\标准版"), kRegistryNotFound);
    EXPECT_FALSE(k.IsOpen());
    std::string text;
    // An unopened key answers kRegistryNoKey, distinct from kRegistryNotFound for a name that is
    // absent.
    EXPECT_EQ(k.QueryString(text, "DataDir"), kRegistryNoKey);
    EXPECT_EQ(k.SetString("DataDir", "x"), kRegistryNoKey);
    EXPECT_EQ(ReadRegistryString("Software\\VoFiles\\Vorn\\标准版", "DataDir"), "");
    // Opening again shows that neither the failed open nor the refused SetString created the key.
    EXPECT_EQ(k.Open(RegistryRoot::CurrentUser, "Software\\VoFiles\\Vorn\\标准版"), kRegistryNotFound);

    // A failed open keeps the key held before.
    ASSERT_EQ(WriteRegistryString("Software\\VoFiles\\A", "v", "1"), kRegistryOk);
    ASSERT_EQ(k.Open(RegistryRoot::CurrentUser, "Software\\VoFiles\\A"), kRegistryOk);
    EXPECT_EQ(k.Open(RegistryRoot::CurrentUser, "Software\\VoFiles\\B"), kRegistryNotFound);
    EXPECT_EQ(k.QueryString(text, "v"), kRegistryOk);
    EXPECT_EQ(text, "1");
}

TEST_F(RegistryTest, ValuesEditedByHandAreReadAsTheyStand)
{
    std::filesystem::create_directories(m_dir.path());
    // The first key part is the section, and the others joined by backslashes form the name. The
    // unquoted comma must not split the value into a list.
    std::ofstream(m_dir.path() / "vorn.ini") << "[Software]\nVoFiles\\Vorn\\DataRoot=/srv/a, b\n";
    EXPECT_EQ(ReadRegistryString("Software\\VoFiles\\Vorn", "DataRoot"), "/srv/a, b");
}

TEST_F(RegistryTest, EnumValuesListsEveryValueOfASubKey)
{
    const char* history = "Software\\VoFiles\\VoListCtrl\\会计科目";
    ASSERT_EQ(WriteRegistryString(history, "0", "现金"), kRegistryOk);
    ASSERT_EQ(WriteRegistryString(history, "1", "银行存款"), kRegistryOk);
    ASSERT_EQ(WriteRegistryString(history, "2", "@at, \"quoted\" ; semi"), kRegistryOk);
    // Lies one level deeper, so the listing below must leave it out.
    ASSERT_EQ(WriteRegistryString("Software\\VoFiles\\VoListCtrl\\会计科目\\deeper", "x", "y"), kRegistryOk);

    CRegistryKey k;
    ASSERT_EQ(k.Open(RegistryRoot::CurrentUser, "Software\\VoFiles\\VoListCtrl"), kRegistryOk);
    // The old entries must be replaced, not appended to; a missing sub key empties both arrays
    // too.
    CStrArray values{"old"}, names{"old"};
    ASSERT_EQ(k.EnumValues(values, names, "会计科目"), kRegistryOk);
    EXPECT_EQ(names, (CStrArray{"0", "1", "2"}));
    EXPECT_EQ(values, (CStrArray{"现金", "银行存款", "@at, \"quoted\" ; semi"}));

    EXPECT_EQ(k.EnumValues(values, names, "其他"), kRegistryNotFound);
    EXPECT_TRUE(values.empty());
    EXPECT_TRUE(names.empty());
}

} // namespace
