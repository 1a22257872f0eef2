#pragma once

#include <QTimeEdit>

/// A time edit showing hours, minutes, seconds and milliseconds ("HH:mm:ss.zzz"); range,
/// time and width are the caller's.
class MDuartionEdit : public QTimeEdit
{
    Q_OBJECT
public:
    explicit MDuartionEdit(QWidget* parent = nullptr);
};
