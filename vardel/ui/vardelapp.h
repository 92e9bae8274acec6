#pragma once
// CVardelApp: the application object. It runs the one dialog modally, and the program ends when
// the dialog closes.

#include <QApplication>

namespace vardel {

class CVardelApp : public QApplication {
    Q_OBJECT
public:
    CVardelApp(int& argc, char** argv);

    // Shows the dialog until Exit closes it; the program's exit status.
    int InitInstance();
};

} // namespace vardel
