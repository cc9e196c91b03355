#pragma once
// Messages to the user go through one replaceable handler: the windows install a modal box,
// tests a recorder, and tools keep the default, which prints to stderr.

#include <string>
#include <vector>

#include "platform/convert.h"

namespace kestrune {

// Caption of every message box.
inline constexpr const char* kMessageCaption = "Kestrune";

class MessageHandler {
public:
    virtual ~MessageHandler() = default;
    // A message with one OK button.
    virtual void Show(const std::string& text) = 0;
    // A question with OK and Cancel; true for OK.
    virtual bool AskOkCancel(const std::string& text) = 0;
};

// Prints "Kestrune: text" to stderr; questions are answered Cancel, as nobody can answer them.
class StderrMessageHandler : public MessageHandler {
public:
    void Show(const std::string& text) override;
    bool AskOkCancel(const std::string& text) override;
};

// The handler stays owned by the caller; nullptr restores the stderr handler.
void SetMessageHandler(MessageHandler* handler);
MessageHandler& CurrentMessageHandler();

void ShowMessage(const std::string& text);
// "File " + path + " is damaged: " + what, for a file whose contents a reader could not use.
void ReportDamagedFile(const std::string& path, const std::string& what);
// The same, said only the first time in a run for that file and text: for files read on demand
// again and again, such as the object window's records.
void ReportDamagedFileOnce(const std::string& path, const std::string& what);

// What a reader found wrong with one file, gathered while it reads and said once at the end.
class FileDamage {
public:
    // Adds a finding; one already noted is not repeated.
    void Note(const std::string& what);
    bool Empty() const { return what_.empty(); }
    const std::string& What() const { return what_; }
    void Report(const std::string& path) const;
    void ReportOnce(const std::string& path) const;

private:
    std::string what_;
};
bool AskOkCancel(const std::string& text);

// Records every message and question while it lives (installing itself and restoring the
// previous handler on destruction) and answers questions with `answer`.
class MessageRecorder : public MessageHandler {
public:
    struct Call {
        bool question = false;
        std::string text;
    };

    explicit MessageRecorder(bool answer = true);
    ~MessageRecorder() override;
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void Show(const std::string& text) override;
    bool AskOkCancel(const std::string& text) override;

    bool answer;
    std::vector<Call> calls;
    // The texts of the calls in order.
    std::vector<std::string> texts() const;
    void clear() { calls.clear(); }

private:
    MessageHandler* previous_;
};

// Runs a handler, showing a conversion error in a box as the framework would.
template <class F>
void GuardedHandler(F handler)
{
    try {
        handler();
    } catch (const ConversionError& e) {
        ShowMessage(e.what());
    }
}

} // namespace kestrune
