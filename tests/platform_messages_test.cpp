/*
 * Follows user messages through three kinds of handler: one that records calls, one that prints to
 * stderr, and one that opens a real Qt box. The free functions go to whichever handler is current,
 * and a recorder makes itself current for as long as it lives. The Qt test needs a running
 * QApplication and answers its own boxes from a timer, since the call blocks until a button is
 * pressed.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "app/message_box.h"
#include "platform/messages.h"

namespace kestrune {
namespace {

TEST(Messages, RecorderTakesCallsAndAnswersQuestions)
{
    // Kept by address, to show at the end that the very same handler is back.
    MessageHandler* before = &CurrentMessageHandler();
    {
        MessageRecorder recorder(false);
        ShowMessage("Could not open file /data/Catalogs/SAO/SAO_str.DAT");
        EXPECT_FALSE(AskOkCancel("Proceed with delete operation?"));
        // The answer is read at the time of each question, so changing it affects the next one.
        recorder.answer = true;
        EXPECT_TRUE(AskOkCancel("Proceed with delete operation?"));
        ASSERT_EQ(recorder.calls.size(), 3u);
        EXPECT_FALSE(recorder.calls[0].question);
        EXPECT_TRUE(recorder.calls[1].question);
        EXPECT_EQ(recorder.texts()[0], "Could not open file /data/Catalogs/SAO/SAO_str.DAT");
        {
            // Recorders nest: the inner one takes the message alone, and its destruction hands
            // control back to the outer, whose count goes from 3 to 4.
            MessageRecorder inner;
            ShowMessage("inner");
            EXPECT_EQ(inner.calls.size(), 1u);
        }
        ShowMessage("outer again");
        EXPECT_EQ(recorder.calls.size(), 4u);
    }
    EXPECT_EQ(&CurrentMessageHandler(), before);
}

TEST(Messages, StderrHandlerAnswersCancel)
{
    StderrMessageHandler handler;
    testing::internal::CaptureStderr();
    handler.Show("Location must have a name!");
    // With nobody to ask, the answer is the refusal, so a delete does not go ahead unattended.
    EXPECT_FALSE(handler.AskOkCancel("Proceed with delete operation?"));
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("Kestrune: Location must have a name!\n"), std::string::npos);
    EXPECT_NE(out.find("Proceed with delete operation?"), std::string::npos);
}

// The modal box: caption, text and buttons, answered by pressing a button from a timer.
TEST(Messages, GuiBoxIsModalWithCaptionAndButtons)
{
    GuiMessageHandler gui;
    QString caption, text;
    int buttons = 0;
    const auto answerWith = [&](QMessageBox::StandardButton which) {
        // Must be queued before the box opens, because the box's own event loop is what fires it.
        // The button is captured by value since this lambda has returned by then.
        QTimer::singleShot(0, [&, which]() {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            caption = box->windowTitle();
            text = box->text();
            buttons = static_cast<int>(box->buttons().size());
            box->button(which)->click();
        });
    };
    answerWith(QMessageBox::Ok);
    gui.Show("Could not open file x");
    EXPECT_EQ(caption, "Kestrune");
    EXPECT_EQ(text, "Could not open file x");
    EXPECT_EQ(buttons, 1);

    answerWith(QMessageBox::Cancel);
    EXPECT_FALSE(gui.AskOkCancel("Proceed with delete operation?"));
    EXPECT_EQ(buttons, 2);
    answerWith(QMessageBox::Ok);
    EXPECT_TRUE(gui.AskOkCancel("Proceed with delete operation?"));
}

} // namespace
} // namespace kestrune
