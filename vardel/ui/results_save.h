#pragma once
// The dialog's side of saving a results file: whether a chosen path can be opened at all, and
// ResultsSaver, which writes an opened file on a helper thread while the dialog stays live.

#include "vardel/engine/results_file.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

namespace vardel {

class PrimeStore;

// False when a save to path is bound to fail at its open: a folder, an existing file that may not
// be written, or a missing or read-only folder for a new file. True does not promise success.
[[nodiscard]] bool canOpenForWriting(const QString& path);

[[nodiscard]] std::tm toTm(const QDateTime& when);

// Writes one results file at a time on a helper thread.
//
// - start() takes a save whose open succeeded. progress() then comes about 30 times a second with
//   the share of the rows written, in ListingRunner::kProgressSteps steps; finished() comes once,
//   on the thread that owns the saver, with the save's error or nothing.
// - cancel() stops the save unless it is already putting the file in place. When it does, the
//   temporary file is gone and the old file untouched by the time it returns, finished() with
//   Kind::Cancelled has been emitted and busy() is false; the helper ends by itself moments later.
//   When it is too late, it returns false and the save completes as usual.
// - Without a thread to be had, start() writes on the calling thread and returns when done.
// - The destructor stops any save, without emitting anything, and waits for the helpers.
class ResultsSaver : public QObject {
    Q_OBJECT
public:
    explicit ResultsSaver(QObject* parent = nullptr);
    ~ResultsSaver() override;

    void start(std::shared_ptr<ResultsFileSave> save, std::shared_ptr<const PrimeStore> primes,
               std::uint32_t number, const std::tm& when);
    bool cancel();
    [[nodiscard]] bool busy() const { return m_current != nullptr; }

signals:
    void progress(int steps);
    void finished(std::optional<vardel::SaveError> error);

private:
    struct Job;
    void ended(const std::shared_ptr<Job>& job, const std::optional<SaveError>& error);
    void report();

    std::shared_ptr<Job> m_current;
    // Cancelled saves whose helpers have not ended yet.
    std::vector<std::shared_ptr<Job>> m_ending;
    QTimer m_progressTimer;
};

} // namespace vardel
