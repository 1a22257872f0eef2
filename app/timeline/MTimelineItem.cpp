#include "timeline/MTimelineItem.h"

#include "project/MItemData.h"
#include "shell/SharedUtils.h"
#include "timeline/ItemJobState.h"

MTimelineItem::MTimelineItem(MItemData* data, int height, QWidget* parent)
    : MBaseWidget(parent)
    , jobKey(newObjectId())
    , itemData(data)
    , m_height(height)
    , m_fontMetrics(font())
    , m_margin(int(3 * uiScale()))
{
}

MTimelineItem::~MTimelineItem() = default;

QString MTimelineItem::toXml(QString archiveFolder)
{
    itemData->archiveFolder = archiveFolder;
    return itemData->toXml();
}

bool MTimelineItem::isTransition() const
{
    return itemData && itemData->itemtype == ItemTypeTransition;
}

QImage MTimelineItem::thumbnail() const { return m_thumbnail; }
QImage MTimelineItem::secondThumbnail() const { return m_secondThumbnail; }
QMap<qint64, QImage> MTimelineItem::waveImages() const { return m_waveImages; }
QMap<qint64, QVector<double>> MTimelineItem::waveValues() const { return m_waveValues; }
int MTimelineItem::pendingJobs() const { return 0; }
void MTimelineItem::setSelected(bool isSelected, bool) { m_selected = isSelected; }
void MTimelineItem::changePosAndDuration(qlonglong, qlonglong) {}
void MTimelineItem::storeWaveChunk(qlonglong, QVector<double>&) {}
bool MTimelineItem::eventFilter(QObject* watched, QEvent* event) { return MBaseWidget::eventFilter(watched, event); }
void MTimelineItem::mousePressEvent(QMouseEvent* event) { MBaseWidget::mousePressEvent(event); }
void MTimelineItem::mouseReleaseEvent(QMouseEvent* event) { MBaseWidget::mouseReleaseEvent(event); }
void MTimelineItem::mouseDoubleClickEvent(QMouseEvent* event) { MBaseWidget::mouseDoubleClickEvent(event); }
void MTimelineItem::mouseMoveEvent(QMouseEvent* event) { MBaseWidget::mouseMoveEvent(event); }
void MTimelineItem::keyPressEvent(QKeyEvent* event) { MBaseWidget::keyPressEvent(event); }
void MTimelineItem::keyReleaseEvent(QKeyEvent* event) { MBaseWidget::keyReleaseEvent(event); }
void MTimelineItem::moveEvent(QMoveEvent* event) { MBaseWidget::moveEvent(event); }
void MTimelineItem::resizeEvent(QResizeEvent* event) { MBaseWidget::resizeEvent(event); }
void MTimelineItem::showEvent(QShowEvent* event) { MBaseWidget::showEvent(event); }
void MTimelineItem::onItemDataChangedUI(QString) {}
