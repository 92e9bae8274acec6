#pragma once
// The file dialog of both programs' windows: diskory's load, save, folder chooser and cover PDF,
// and vardel's Save As.
//
// Qt's own dialog, never the desktop's, with two differences:
// - Its list learns a file's icon and type from the name alone. Qt's default asks the MIME
//   database, which reads a file whose name no pattern claims; on the user-interface thread that
//   blocks for good on a pipe or on /proc/kmsg, and opening /proc in the dialog froze the program.
// - In save mode it refuses a name in a folder that does not exist, with a message, and stays open.
// User-interface thread only.

#include <QFileDialog>
#include <QFileIconProvider>
#include <QMimeDatabase>

namespace common {

// Icons and type texts from a file's name and kind (folder, file); no file is ever opened.
class NameOnlyIconProvider final : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    QMimeDatabase m_mimeTypes;
};

namespace detail {
// Comes before the dialog among FileDialog's bases, so the provider outlives the dialog's model,
// which holds a pointer to it.
struct IconProviderHolder {
    NameOnlyIconProvider icons;
};
} // namespace detail

class FileDialog : private detail::IconProviderHolder, public QFileDialog {
public:
    // messageCaption titles the box that refuses a name; without one, the dialog's own title does.
    explicit FileDialog(QWidget* parent, const QString& caption = QString(), QString messageCaption = QString());

protected:
    void accept() override;

private:
    QString m_messageCaption;
};

} // namespace common
