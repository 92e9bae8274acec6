// A bound whose primes cannot be held in memory: the dialog says so and stays usable. The dialog
// runs in a child process under an address-space limit (see memory_probe.cpp).

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QProcess>

namespace {

TEST(MemoryLimit, ABoundThatCannotBeHeldIsReportedAndTheDialogStaysIdle)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory cannot live under an address-space limit";
#endif
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(VARDEL_MEMORY_PROBE), QStringList{});
    ASSERT_TRUE(probe.waitForFinished(180'000));
    ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(probe.exitCode(), 0);
    const QString expected = QStringLiteral(
        "run: 4294967295\n"
        "message: Not enough memory to list the primes below 4294967295.\n"
        "generate: on\nprime: on\nclear: on\nsave: off\nexit: on\ncancel: off\ncount: 0\n"
        "run: 1000\n"
        "generate: on\nprime: on\nclear: on\nsave: on\nexit: on\ncancel: off\ncount: 168\n");
    EXPECT_EQ(QString::fromLocal8Bit(probe.readAllStandardOutput()), expected);
}

} // namespace
