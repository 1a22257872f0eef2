#pragma once

#include <QPointer>
#include <QPushButton>
#include <QWidget>


/// The wizard's footer: "Previous" and "Next". On the last step "Next" is the export
/// request and reads "Export" or "Upload". The footer follows its own clicks at once; the
/// wizard then confirms or corrects the step through setCurrentStep. Clicks are dropped while
/// a video upload runs.
class FooterPanel : public QWidget
{
    Q_OBJECT
public:
    explicit FooterPanel(QWidget* parent = nullptr);

    /// Stores the step shown; "Previous" on above 0, "Next" on up to 4, reading "Export" on 4.
    void setCurrentStep(int step);
    void setNextEnabled(bool enabled);
    /// "Next" reads "Upload" when true, else "Export".
    void setUploadText(bool upload);

    int currentStep() const { return m_step; }
    QPushButton* prevButton() const { return m_prevButton; }
    QPushButton* nextButton() const { return m_nextButton; }

signals:
    void stepClick(int step);
    /// "Next" on the last step: render the final video with the target of the save page.
    void exportClick();

public slots:
    void prevBtnClick();
    void nextBtnClick();
    void initUI();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int m_step = 0;
    QPointer<QPushButton> m_prevButton;
    QPointer<QPushButton> m_nextButton;
};
