#pragma once
// Test doubles for the main window's seams.

#include "diskory/ui/prompter.h"
#include "diskory/ui/startup.h"

#include <QDesktopServices>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QUrl>

#include <memory>

#include <deque>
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

// The real start-up with a FakePrompter; the test keeps a pointer to answer and inspect it.
struct TestWindow {
    explicit TestWindow(ScanFunction scan = nullptr)
    {
        auto fake = std::make_unique<FakePrompter>();
        prompter = fake.get();
        main = createWindows(std::move(fake), std::move(scan));
    }
    [[nodiscard]] QToolButton* button(const char* name) const
    {
        return main->findChild<QToolButton*>(QLatin1String(name));
    }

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
