#pragma once

#include <QString>

#include <functional>

class MEncodeResult;
class QWidget;

// What the export window needs of the output chooser it hosts: a widget to show, the
// project's name and duration, the target of the current page, and the hand-over of a
// finished file to an upload page. The output chooser fills this role through SavePanelTarget;
// tests and benchmarks install sources of their own.
class ExportTargetSource
{
public:
    virtual ~ExportTargetSource() = default;

    /// The chooser's widget, a child of the window; deleting it deletes the source.
    virtual QWidget* widget() = 0;
    virtual void setName(const QString& name) = 0;
    virtual void setDuration(qint64 durationMs) = 0;
    /// A new result with the output path and the page kind, owned by the caller; null when
    /// the current page can build no target (it has told the user why).
    virtual MEncodeResult* getEncodeResult() = 0;
    /// Whether getEncodeResult can build a target now; Export is offered only then, or while
    /// the chooser is filling.
    virtual bool canBuildTarget() const = 0;
    /// Whether the current page is still filling, with a target to come once it has.
    virtual bool isFilling() const { return false; }
    /// Hands a finished file to the upload page of `outputType` (2 YouTube, 3 Facebook,
    /// 4 Vimeo): the page the export was started from, whichever page is shown now.
    virtual void uploadExported(int outputType, const QString& file) = 0;
    /// Called whenever the target the chooser can give may have changed, so the window asks
    /// canBuildTarget again.
    void setTargetChangedHandler(std::function<void()> handler) { m_targetChanged = std::move(handler); }

protected:
    void targetChanged()
    {
        if (m_targetChanged)
            m_targetChanged();
    }

private:
    std::function<void()> m_targetChanged;
};

/// Makes the chooser of an export window for the command line's output type.
using ExportTargetFactory = std::function<ExportTargetSource*(int outputType, QWidget* parent)>;
