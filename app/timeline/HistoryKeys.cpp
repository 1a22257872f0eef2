/*
 * Builds the shortcut list for Undo or Redo from the platform bindings. Redo gets its two common
 * keys added when they are absent, and Undo gets Ctrl+Z when the platform lists none.
 */
#include "timeline/HistoryKeys.h"

QList<QKeySequence> historyKeys(QKeySequence::StandardKey key)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (key == QKeySequence::Redo) {
        for (const QKeySequence& both : {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}) {
            if (!keys.contains(both))
                keys.append(both);
        }
    }
    if (keys.isEmpty() && key == QKeySequence::Undo)
        keys.append(QKeySequence(Qt::CTRL | Qt::Key_Z));
    return keys;
}
