#pragma once

#include <QStackedLayout>

/// The page switcher of the editor window's left area and property page. Every page switch
/// of the editor goes through its own virtual setCurrentWidget, so a subclass can watch or
/// steer the switches in one place.
class MStackedLayout : public QStackedLayout
{
    Q_OBJECT
public:
    using QStackedLayout::QStackedLayout;

    virtual void setCurrentWidget(QWidget* widget);
};
