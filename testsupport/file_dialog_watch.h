#pragma once
// Watches a real file dialog drawing a folder whose entries only a look at their contents would
// open: a pipe named x.dat (opening it waits for a writer) and a file y.dat (no file type claims
// the suffix), beside a subfolder that every dialog lists.
//
// Arm the watch, then run the code that shows the dialog. A timer of the event loop finds the
// dialog, waits until its list holds the folder and the loop has gone on for a while, and closes
// it. Afterwards the result says whether the loop kept running, whether the dialog opened one of
// the two entries (inotify), and whether a watchdog had to open the pipe's other end to free a
// user-interface thread stuck in it. User-interface thread only.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

class FileDialogWatch {
public:
    struct Result {
        bool shown = false;       // a file dialog came up
        bool listed = false;      // its list held the folder's entries
        int ticksAfterListing = 0;
        bool freedByWatchdog = false;
        QStringList opened;       // entries the dialog opened or read
    };

    FileDialogWatch()
    {
        EXPECT_TRUE(m_dir.isValid());
        EXPECT_EQ(::mkfifo(QFile::encodeName(pipePath()).constData(), 0600), 0);
        QFile file(m_dir.filePath(QStringLiteral("y.dat")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write("plain text\n") > 0);
        file.close();
        EXPECT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("sub")));
        m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        EXPECT_GE(m_inotify, 0);
        EXPECT_GE(::inotify_add_watch(m_inotify, QFile::encodeName(m_dir.path()).constData(), IN_OPEN | IN_ACCESS), 0);
    }
    FileDialogWatch(const FileDialogWatch&) = delete;
    FileDialogWatch& operator=(const FileDialogWatch&) = delete;
    ~FileDialogWatch()
    {
        stopWatchdog();
        if (m_inotify >= 0)
            ::close(m_inotify);
    }

    [[nodiscard]] QString folder() const { return m_dir.path(); }

    // onShown runs once on the dialog when it first shows (to point it at folder(), say).
    void arm(std::function<void(QFileDialog&)> onShown = {})
    {
        m_onShown = std::move(onShown);
        m_watchdog = std::thread([this] { watchdog(); });
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { tick(); });
        m_timer.start(20);
    }

    // After the dialog has closed.
    [[nodiscard]] Result result()
    {
        m_timer.stop();
        stopWatchdog();
        readEvents();
        return m_result;
    }

private:
    static constexpr int kTicksAfterListing = 10;
    static constexpr int kMaxTicks = 1000;

    [[nodiscard]] QString pipePath() const { return m_dir.filePath(QStringLiteral("x.dat")); }

    void tick()
    {
        ++m_ticks;
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            if (m_ticks > kMaxTicks)
                m_timer.stop();
            return;
        }
        if (!m_result.shown) {
            m_result.shown = true;
            if (m_onShown)
                m_onShown(*dialog);
        }
        if (!m_result.listed) {
            const auto* model = dialog->findChild<QFileSystemModel*>();
            m_result.listed = model != nullptr && model->rowCount(model->index(folder())) > 0;
        } else {
            ++m_result.ticksAfterListing;
        }
        if (m_result.ticksAfterListing >= kTicksAfterListing || m_ticks > kMaxTicks)
            dialog->reject();
    }

    void watchdog()
    {
        std::unique_lock lock(m_mutex);
        if (m_done.wait_for(lock, std::chrono::seconds(10), [this] { return m_stop; }))
            return;
        m_result.freedByWatchdog = true;
        // A reader waiting for a writer gets one, and then the end of the file.
        while (!m_stop) {
            const int fd = ::open(QFile::encodeName(pipePath()).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            m_done.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_stop; });
        }
    }

    void stopWatchdog()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_done.notify_all();
        if (m_watchdog.joinable())
            m_watchdog.join();
    }

    void readEvents()
    {
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(m_inotify, buffer, sizeof buffer);
            if (n <= 0)
                return;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const QString name = event->len > 0 ? QFile::decodeName(event->name) : QString();
                if ((name == QLatin1String("x.dat") || name == QLatin1String("y.dat")) && !m_result.opened.contains(name))
                    m_result.opened.append(name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    QTemporaryDir m_dir;
    int m_inotify = -1;
    std::function<void(QFileDialog&)> m_onShown;
    QTimer m_timer;
    int m_ticks = 0;
    Result m_result;
    std::thread m_watchdog;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_stop = false;
};

// The checks every dialog must pass.
inline void expectDrawnFromNamesOnly(const FileDialogWatch::Result& result)
{
    EXPECT_TRUE(result.shown) << "no file dialog came up";
    EXPECT_TRUE(result.listed) << "the dialog never listed the folder";
    EXPECT_GE(result.ticksAfterListing, 10) << "the event loop stopped";
    EXPECT_FALSE(result.freedByWatchdog) << "the dialog waited on the pipe";
    EXPECT_EQ(result.opened, QStringList()) << "the dialog opened files to draw its list";
}

} // namespace testsupport
