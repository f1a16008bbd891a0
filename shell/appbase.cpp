#include "shell/appbase.h"

CAppBase::CAppBase() = default;

CAppBase::~CAppBase() = default;
