/*
 * Sets up a visible dialog for each test with a prompter that never blocks. Each message is stored
 * and then handed to an optional callback, and each Save As request takes the next answer from a
 * queue. Tests find controls by object name, start runs with generate() and read the boxes back
 * with takeShown().
 */
#pragma once
// A shown CVardelDlg whose message boxes and Save As answers are recorded and scripted, and
// helpers to reach its controls as a user would.

#include "vardel/ui/listing_runner.h"
#include "vardel/ui/number_field.h"
#include "vardel/ui/prompter.h"
#include "vardel/ui/results_list.h"
#include "vardel/ui/vardeldlg.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <deque>
#include <vector>

namespace vardel::uitest {

struct Shown {
    QMessageBox::Icon icon;
    QString text;
    bool operator==(const Shown&) const = default;
};

// GoogleTest finds this by its name and prints a failed comparison with it.
inline void PrintTo(const Shown& shown, std::ostream* os)
{
    *os << "{icon " << shown.icon << ", \"" << shown.text.toStdString() << "\"}";
}

class RecordingPrompter final : public Prompter {
public:
    void message(QWidget*, QMessageBox::Icon icon, const QString& text) override
    {
        shown.push_back({icon, text});
        if (onMessage)
            onMessage();
    }
    // Answers are used up from the front; an empty queue acts as a cancelled dialog.
    std::optional<QString> saveFileName(QWidget*) override
    {
        ++saveDialogs;
        if (answers.empty())
            return std::nullopt;
        std::optional<QString> answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<Shown> shown;
    std::deque<std::optional<QString>> answers;
    int saveDialogs = 0;
    // Runs inside message(), after the box is recorded, so a test can act while the box would be
    // open.
    std::function<void()> onMessage;
};

class DialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto recorder = std::make_unique<RecordingPrompter>();
        // The dialog takes ownership of the recorder; this plain pointer is valid only until
        // another prompter is set.
        prompter = recorder.get();
        dialog.setPrompter(std::move(recorder));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
    }

    template <class T>
    T* child(const char* name)
    {
        T* w = dialog.findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    NumberEdit* field() { return child<NumberEdit>("number"); }
    QPushButton* button(const char* name) { return child<QPushButton>(name); }
    ResultsList* results() { return child<ResultsList>("results"); }
    QLabel* countLabel() { return child<QLabel>("count"); }
    QProgressBar* progress() { return child<QProgressBar>("progress"); }

    void setField(const QString& text) { field()->setText(text); }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }

    // Builds a string for each row, so it suits short lists only.
    QStringList lines()
    {
        QStringList out;
        for (qsizetype i = 0; i < results()->count(); ++i)
            out << results()->text(i);
        return out;
    }

    // Clicks Generate for text and waits until no run is left.
    void generate(const QString& text)
    {
        setField(text);
        // Made before the click so that no signal is missed. busy() ends the loop, not a count of
        // signals, because a run stopped earlier may still have to end first.
        QSignalSpy ended(&dialog.runner(), &ListingRunner::workerEnded);
        click("generate");
        while (dialog.runner().busy())
            ASSERT_TRUE(ended.wait(120'000)) << "run for " << text.toStdString() << " did not end";
    }

    // Empties the record as well, so the next check sees only newer boxes.
    std::vector<Shown> takeShown()
    {
        std::vector<Shown> out;
        out.swap(prompter->shown);
        return out;
    }

    CVardelDlg dialog;
    RecordingPrompter* prompter = nullptr;
};

} // namespace vardel::uitest
