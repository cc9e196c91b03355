/*
 * Sends messages and questions through one global handler pointer, which starts at a static stderr
 * handler and can be swapped at run time. Damage reports are worded here and leave by the same
 * route, so a recorder installed for a while captures them too.
 */
#include "platform/messages.h"

#include <cstdio>
#include <set>

namespace kestrune {

namespace {

StderrMessageHandler gStderrHandler;
// Never null, since SetMessageHandler turns nullptr into the stderr handler; callers dereference
// it unchecked.
MessageHandler* gHandler = &gStderrHandler;

} // namespace

void StderrMessageHandler::Show(const std::string& text)
{
    // Whole, as a conversion error may quote a value holding a NUL.
    std::fprintf(stderr, "%s: ", kMessageCaption);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

bool StderrMessageHandler::AskOkCancel(const std::string& text)
{
    std::fprintf(stderr, "%s: %s [Cancel]\n", kMessageCaption, text.c_str());
    return false;
}

void SetMessageHandler(MessageHandler* handler) { gHandler = handler ? handler : &gStderrHandler; }

MessageHandler& CurrentMessageHandler() { return *gHandler; }

void ReportDamagedFile(const std::string& path, const std::string& what)
{
    ShowMessage("File " + path + " is damaged: " + what);
}

void ReportDamagedFileOnce(const std::string& path, const std::string& what)
{
    static std::set<std::string> said;
    // insert yields true only for a new path and text pair, so a changed text for the same file is
    // reported again.
    if (said.insert(path + '\n' + what).second)
        ReportDamagedFile(path, what);
}

void FileDamage::Note(const std::string& what)
{
    // Findings "a" and "b" join as "a; b"; the search covers that joined text.
    if (what_.find(what) == std::string::npos)
        what_ += (what_.empty() ? "" : "; ") + what;
}

void FileDamage::Report(const std::string& path) const
{
    if (!what_.empty())
        ReportDamagedFile(path, what_);
}

void FileDamage::ReportOnce(const std::string& path) const
{
    if (!what_.empty())
        ReportDamagedFileOnce(path, what_);
}

void ShowMessage(const std::string& text) { gHandler->Show(text); }

bool AskOkCancel(const std::string& text) { return gHandler->AskOkCancel(text); }

// previous_ is read before the body installs this recorder, so nested recorders must end in
// reverse order.
MessageRecorder::MessageRecorder(bool answer_) : answer(answer_), previous_(&CurrentMessageHandler())
{
    SetMessageHandler(this);
}

MessageRecorder::~MessageRecorder() { SetMessageHandler(previous_); }

void MessageRecorder::Show(const std::string& text) { calls.push_back({false, text}); }

bool MessageRecorder::AskOkCancel(const std::string& text)
{
    calls.push_back({true, text});
    return answer;
}

std::vector<std::string> MessageRecorder::texts() const
{
    std::vector<std::string> out;
    out.reserve(calls.size());
    for (const Call& c : calls)
        out.push_back(c.text);
    return out;
}

} // namespace kestrune
