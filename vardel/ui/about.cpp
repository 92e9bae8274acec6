/*
 * Supplies the About text as one translatable string, looked up at each call, so a translator has
 * to be installed beforehand.
 */
#include "vardel/ui/about.h"

#include <QCoreApplication>

namespace vardel {

QString aboutText()
{
    // The adjacent literals form a single lookup key; after changing any piece, existing
    // translations no longer match.
    return QCoreApplication::translate("vardel::CAboutDlg", "\tVardel\n\n"
                          "Version 1.0.0.1\n\n"
                          "A small tool about prime numbers.\n\n"
                          "Please email any suggestions or comments\n\n"
                          "\tThe Vardel maintainers\n"
                          "\t12 Sieve Lane\n"
                          "\tPrimeton, EX 10007\n\n"
                          "\tvardel@example.org\n"
                          "\thttps://vardel.example.org/\n");
}

} // namespace vardel
