// Runs the dialog under a small address-space limit and reports what a user would see, one fact a
// line, for memory_test.cpp: a run whose primes cannot be held, then a small run in the same
// process. A separate process, because the limit cannot be lifted again.

#include "vardel/ui/listing_runner.h"
#include "vardel/ui/prompter.h"
#include "vardel/ui/vardeldlg.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

class PrintingPrompter final : public vardel::Prompter {
public:
    void message(QWidget*, QMessageBox::Icon, const QString& text) override
    {
        std::printf("message: %s\n", qPrintable(text));
    }
    std::optional<QString> saveFileName(QWidget*) override { return std::nullopt; }
};

// The address space in use now, in bytes.
long long addressSpaceInUse()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

void generate(vardel::CVardelDlg& dialog, const char* bound)
{
    dialog.findChild<QLineEdit*>(QStringLiteral("number"))->setText(QLatin1String(bound));
    QEventLoop loop;
    QObject::connect(&dialog.runner(), &vardel::ListingRunner::workerEnded, &loop, [&] {
        if (!dialog.runner().busy())
            loop.quit();
    });
    QTimer::singleShot(120'000, &loop, [&] { loop.exit(1); });
    dialog.findChild<QPushButton*>(QStringLiteral("generate"))->click();
    if (dialog.runner().busy() && loop.exec() != 0)
        std::printf("timed out\n");
}

void report(vardel::CVardelDlg& dialog)
{
    for (const char* name : {"generate", "prime", "clear", "save", "exit", "cancel"})
        std::printf("%s: %s\n", name,
                    dialog.findChild<QPushButton*>(QLatin1String(name))->isEnabled() ? "on" : "off");
    std::printf("count: %s\n", qPrintable(dialog.findChild<QLabel*>(QStringLiteral("count"))->text()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    vardel::CVardelDlg dialog;
    dialog.setPrompter(std::make_unique<PrintingPrompter>());
    dialog.show();
    QCoreApplication::processEvents();

    // Room for the threads and a small run, far too little for the 152 MB of all primes below 2^32.
    const long long headroom = argc > 1 ? std::atoll(argv[1]) : 96ll << 20;
    const long long inUse = addressSpaceInUse();
    if (inUse <= 0)
        return 2;
    const rlimit limit{static_cast<rlim_t>(inUse + headroom), static_cast<rlim_t>(inUse + headroom)};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        return 2;

    std::printf("run: 4294967295\n");
    generate(dialog, "4294967295");
    report(dialog);
    std::printf("run: 1000\n");
    generate(dialog, "1000");
    report(dialog);
    return 0;
}
