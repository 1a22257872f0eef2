#pragma once

#include "shell/MBaseDialog.h"

class MItemData;

/// The read-only "Properties" dialog of a picture, video or audio tile: the file's name, its
/// folder, its size and the item's source length, each as a caption line over a value line.
/// The content is read once, when the dialog is made; the dialog does not own the record.
class MFileInfo : public MBaseDialog
{
    Q_OBJECT
public:
    MFileInfo(MItemData* item, QWidget* parent = nullptr);

private:
    MItemData* m_item;
};
