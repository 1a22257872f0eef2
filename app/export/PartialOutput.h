#pragma once

#include <QString>

// The file of an export while it is being written: a hidden file beside the target, named
// after it, that becomes the target only once the export is whole. A failed or cancelled export
// removes it; a process that dies on the way leaves at most that hidden file, which no player
// takes for a video, and never a half-written file under the target's name. The target itself
// stays as it was until the rename (a file of that name that was there before included).
class PartialOutput
{
public:
    /// Creates the hidden file in the target's folder. When it cannot be created (a missing or
    /// read-only folder) path() still names it, so the writer reports why it cannot write.
    explicit PartialOutput(const QString& target);
    /// Removes the hidden file unless it was committed.
    ~PartialOutput();

    PartialOutput(const PartialOutput&) = delete;
    PartialOutput& operator=(const PartialOutput&) = delete;

    QString target() const { return m_target; }
    /// Where the writer writes.
    QString path() const { return m_path; }
    /// Renames the written file to the target in one step, replacing a file of that name.
    /// False, with the reason in `error`, when it cannot; the hidden file is then removed.
    bool commit(QString* error);
    /// Removes the hidden file.
    void discard();

private:
    QString m_target;
    QString m_path;
    bool m_done = false;
};
