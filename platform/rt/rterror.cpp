/*
 * Fills the error record that an exception carries, and sends message boxes to an installed hook
 * or else to stderr.
 */
#include "platform/rt/rterror.h"

#include <cstdio>
#include <utility>

namespace rt {

// The base class is initialised first, so it copies DESCRIPTION before info is moved from.
RtError::RtError(ErrorInfo info) : std::runtime_error(info.DESCRIPTION), info_(std::move(info)) {}

RtError::RtError(int genCode, std::string description, std::string operation, std::string fileName, int osCode)
    : std::runtime_error(description)
{
    info_.GENCODE = genCode;
    info_.OSCODE = osCode;
    info_.DESCRIPTION = std::move(description);
    info_.OPERATION = std::move(operation);
    info_.FILENAME = std::move(fileName);
}

namespace {
MessageBoxHook& hook()
{
    // Built on first use, so initialisers of other static objects can already use it.
    static MessageBoxHook h;
    return h;
}
}  // namespace

void setMessageBoxHook(MessageBoxHook h) { hook() = std::move(h); }

MessageBoxHook messageBoxHook() { return hook(); }

int messageBox(const std::string& text, const std::string& title, unsigned flags)
{
    if (hook())
        return hook()(text, title, flags);
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    return RT_IDOK;
}

}  // namespace rt
