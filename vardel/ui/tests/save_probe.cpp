// The dialog saving every prime below 2^32 (4.9 GB, seconds of writing) to the file named by its
// argument through its Save command, for the tests that interrupt a save with a signal
// (cli/tests/interrupted_save_test.cpp). Ends with 0 when the save completes, 1 when it fails.

#include "vardel/ui/listing_runner.h"
#include "vardel/ui/prompter.h"
#include "vardel/ui/results_save.h"
#include "vardel/ui/vardeldlg.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>

namespace {

class AnsweringPrompter final : public vardel::Prompter {
public:
    explicit AnsweringPrompter(QString answer) : m_answer(std::move(answer)) {}
    void message(QWidget*, QMessageBox::Icon, const QString& text) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    std::optional<QString> saveFileName(QWidget*) override { return m_answer; }

private:
    QString m_answer;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    vardel::CVardelDlg dialog;
    dialog.setPrompter(std::make_unique<AnsweringPrompter>(QString::fromLocal8Bit(argv[1])));
    dialog.show();

    dialog.findChild<QLineEdit*>(QStringLiteral("number"))->setText(QStringLiteral("4294967295"));
    QEventLoop listed;
    QObject::connect(&dialog.runner(), &vardel::ListingRunner::completed, &listed, &QEventLoop::quit);
    dialog.findChild<QPushButton*>(QStringLiteral("generate"))->click();
    listed.exec();

    QObject::connect(&dialog.saver(), &vardel::ResultsSaver::finished, &app,
                     [](const std::optional<vardel::SaveError>& error) { QCoreApplication::exit(error ? 1 : 0); });
    dialog.findChild<QPushButton*>(QStringLiteral("save"))->click();
    return dialog.saver().busy() ? QApplication::exec() : 1;
}
