#pragma once
// Test doubles for the main window's seams.

#include "diskory/ui/prompter.h"
#include "diskory/ui/startup.h"

#include <QDesktopServices>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QStatusBar>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QtGlobal>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace diskory::fakes {

// Answers the window's questions from queues the test fills, and records what was asked.
class FakePrompter final : public Prompter {
public:
    struct Error {
        QString title;
        QString text;
    };

    std::deque<std::optional<QString>> folderAnswers;
    std::deque<std::optional<FileChoice>> fileAnswers;
    std::vector<FileRequest> fileRequests;
    std::vector<QString> folderTitles;
    std::vector<QString> folderStarts;
    std::vector<Error> errors;

    std::optional<QString> chooseFolder(QWidget*, const QString& title,
                                        const QString& startFolder) override
    {
        folderTitles.push_back(title);
        folderStarts.push_back(startFolder);
        return pop(folderAnswers);
    }
    std::optional<FileChoice> chooseFile(QWidget*, const FileRequest& request) override
    {
        fileRequests.push_back(request);
        return pop(fileAnswers);
    }
    void showError(QWidget*, const QString& title, const QString& text) override
    {
        errors.push_back({title, text});
    }

private:
    template <typename T>
    static std::optional<T> pop(std::deque<std::optional<T>>& answers)
    {
        if (answers.empty())
            return std::nullopt;  // an unexpected question is answered with Cancel
        auto answer = std::move(answers.front());
        answers.pop_front();
        return answer;
    }
};

// The control of that type and object name that belongs to window itself. The dialogs are the main
// window's children and have controls of the same names (the about box has a Button1), so theirs
// do not count. A control that is not there ends the test program, naming it.
template <typename T>
[[nodiscard]] T* control(const QWidget& window, const char* name)
{
    for (T* widget : window.findChildren<T*>(QLatin1String(name)))
        if (widget->window() == &window)
            return widget;
    qFatal("%s has no control %s", qPrintable(window.objectName()), name);
}

// The main window's controls.
[[nodiscard]] inline QToolButton* barButton(const QWidget& main, const char* name)
{
    return control<QToolButton>(main, name);
}
[[nodiscard]] inline QLineEdit* editPath(const QWidget& main)
{
    return control<QLineEdit>(main, "EditPath");
}
[[nodiscard]] inline QPushButton* button1(const QWidget& main)
{
    return control<QPushButton>(main, "Button1");
}
[[nodiscard]] inline QTreeView* listView1(const QWidget& main)
{
    return control<QTreeView>(main, "ListView1");
}
[[nodiscard]] inline QStatusBar* statusBar1(const QWidget& main)
{
    return control<QStatusBar>(main, "StatusBar1");
}

// The real start-up with a FakePrompter; the test keeps a pointer to answer and inspect it.
struct TestWindow {
    explicit TestWindow(ScanFunction scan = nullptr)
    {
        auto fake = std::make_unique<FakePrompter>();
        prompter = fake.get();
        main = createWindows(std::move(fake), std::move(scan));
    }
    [[nodiscard]] QToolButton* button(const char* name) const { return barButton(*main, name); }

    FakePrompter* prompter = nullptr;
    std::unique_ptr<TMainWindow> main;
};

// Catches the URLs the program hands to the desktop for a scheme, instead of opening them.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    explicit UrlCatcher(const QString& scheme) : m_scheme(scheme)
    {
        QDesktopServices::setUrlHandler(m_scheme, this, "open");
    }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(m_scheme); }

    std::vector<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.push_back(url); }

private:
    QString m_scheme;
};

} // namespace diskory::fakes
