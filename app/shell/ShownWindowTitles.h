#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>

// The titles of this process's shown top-level windows, readable from any thread: the
// activation socket answers from its own thread, so that a process whose GUI thread is busy
// (an export setting up its render, an editor opening a big project) still says at once
// which windows it has. Fed by an application-wide event filter on the GUI thread.
class ShownWindowTitles : public QObject
{
    Q_OBJECT

public:
    explicit ShownWindowTitles(QObject* parent = nullptr);
    ~ShownWindowTitles() override;

    /// Whether a shown (possibly minimised) top-level window has exactly `title`. Any thread.
    bool contains(const QString& title) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update(QWidget* window);
    void forget(QObject* window);

    mutable QMutex m_mutex;
    QHash<const QObject*, QString> m_titles;
};
