/*
 * Declares the main window, a QMainWindow with an optional parent.
 */
#pragma once

#include <QMainWindow>

namespace diskory {

class TMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainWindow(QWidget* parent = nullptr);
};

} // namespace diskory
