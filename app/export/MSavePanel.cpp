/*
 * Builds the tab column and a stack of output pages, creating each page the first time its tab is
 * chosen. Every selection, made in code or by the user, goes through a tab button's clicked signal
 * into btnTypeClic. btnTypeClic fetches or builds the page, gives it the stored duration, shows
 * it, stores the tab as used last and emits both signals. Pages forward their targetChanged only
 * while they are current.
 */
#include "export/MSavePanel.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QStackedLayout>

#include "export/MOutputFormat.h"
#include "shell/MConfig.h"
#include "shell/MPanel.h"
#include "shell/SharedUtils.h"

namespace {

const QString kTabStyle = QStringLiteral("background-color:rgb(38,42,55)");
const QString kCurrentTabStyle = QStringLiteral("background-color:rgb(50,141,205)");

} // namespace

MSavePanel::MSavePanel(bool pageFlag, int outputType, QWidget* parent)
    : MBaseWidget(parent)
    , pageFlag(pageFlag)
{
    // Registers OUTPUTTYPE by name so that outputTypeChangeSignal can travel over queued
    // connections.
    qRegisterMetaType<OUTPUTTYPE>("OUTPUTTYPE");
    setObjectName(QStringLiteral("MSavePanel"));
    setTranslucent(false);
    QBoxLayout* layout = getLayout(Qt::Horizontal);
    layout->setContentsMargins(uiScaled(30), uiScaled(10), uiScaled(10), uiScaled(10));
    layout->setSpacing(uiScaled(20));

    leftPanel = new MPanel(Qt::Vertical, this);
    leftPanel->setObjectName(QStringLiteral("saveLeftPanel"));
    leftPanel->setAttribute(Qt::WA_TranslucentBackground, false);
    leftPanel->setMinimumWidth(uiScaled(150));
    btnFormat = new QPushButton(tr("Format"), leftPanel);
    btnDevice = new QPushButton(tr("Device"), leftPanel);
    btnYouTube = new QPushButton(tr("YouTube"), leftPanel);
    btnFacebook = new QPushButton(tr("Facebook"), leftPanel);
    btnVimeo = new QPushButton(tr("Vimeo"), leftPanel);
    for (QPushButton* button : {btnFormat.data(), btnDevice.data(), btnYouTube.data(), btnFacebook.data(), btnVimeo.data()}) {
        button->setFlat(true);
        button->setObjectName(QStringLiteral("btnSaveButton"));
        button->setFixedSize(uiScaled(100), uiScaled(35));
        leftPanel->addWidget(button);
    }
    leftPanel->setMarginAndSpaceing(0, uiScaled(20));

    rightPanel = new MPanel(Qt::Vertical, this);
    rightPanel->setObjectName(QStringLiteral("saveRightPanel"));
    rightPanel->setAttribute(Qt::WA_TranslucentBackground, false);
    pageStack = new QStackedLayout;
    rightPanel->addStackedLayout(pageStack);

    layout->addWidget(leftPanel);
    layout->addWidget(rightPanel);

    for (QPushButton* button : {btnFormat.data(), btnDevice.data(), btnYouTube.data(), btnFacebook.data(), btnVimeo.data()})
        connect(button, &QPushButton::clicked, this, &MSavePanel::btnTypeClic);
    connect(this, &MBaseWidget::onShow, this, [this](int, int height) { spreadTabs(height); });

    // Runs last, because it emits a button's click and needs the buttons, the stack and the
    // connections in place.
    selectOutputType(outputType);
}

void MSavePanel::spreadTabs(int height)
{
    if (!leftPanel || !btnFormat)
        return;
    // Divides the height left after the five buttons into seven gaps; for example a height of 500
    // with 35-pixel buttons gives (500 - 175) / 7 = 46.
    leftPanel->setMarginAndSpaceing(0, (height - 5 * btnFormat->height()) / 7);
}

void MSavePanel::selectOutputType(int type)
{
    outputType = type;
    QPushButton* const buttons[] = {btnFormat, btnDevice, btnYouTube, btnFacebook, btnVimeo};
    int tab = type;
    // Only stored ids 1 to 4 are honoured; "0", an empty value or anything else leaves tab 0.
    if (tab < 0 || tab > 4) {
        // Only a host that asks for no type in particular gets the tab used last.
        tab = 0;
        for (int stored = 1; stored < 5; ++stored) {
            if (g_config.lastCategoryId == QString::number(stored))
                tab = stored;
        }
    }
    // Emitting clicked calls btnTypeClic directly, so this selection takes the same path as a
    // user's press, with this button as sender().
    emit buttons[tab]->clicked(false);
}

void MSavePanel::btnTypeClic()
{
    auto* clicked = qobject_cast<QPushButton*>(sender());
    const QPushButton* buttons[] = {btnFormat, btnDevice, btnYouTube, btnFacebook, btnVimeo};
    for (QPushButton* button : {btnFormat.data(), btnDevice.data(), btnYouTube.data(), btnFacebook.data(), btnVimeo.data()})
        button->setStyleSheet(kTabStyle);
    if (clicked)
        clicked->setStyleSheet(kCurrentTabStyle);

    for (int type = 0; type < 5; ++type) {
        // When sender() is not a button, no page is selected; only the tab styles are reset.
        if (!clicked || buttons[type] != clicked)
            continue;
        MOutputFormat* page = this->page(type);
        // Pages are built with duration 0, so each one gets the real duration here every time it
        // becomes current.
        page->setDuration(duration);
        pageStack->setCurrentWidget(page);
        g_config.lastCategoryId = QString::number(type);
        saveConfig();
        outputType = type;
        // Set before the signals, so handlers that call currentPage see the new page.
        m_currentPage = page;
        emit outputTypeChangeSignal(OUTPUTTYPE(type));
        emit targetChanged();
        return;
    }
}

QPointer<MOutputFormat>* MSavePanel::pageSlot(int type)
{
    switch (type) {
    case 0:
        return &formatPage;
    case 1:
        return &devicePage;
    case 2:
        return &youtubePage;
    case 3:
        return &facebookPage;
    case 4:
        return &vimeoPage;
    default:
        return nullptr;
    }
}

MOutputFormat* MSavePanel::page(int type)
{
    QPointer<MOutputFormat>* slot = pageSlot(type);
    if (!slot)
        return nullptr;
    if (!*slot)
        *slot = buildPage(type);
    return *slot;
}

// A page is built when it is first wanted: a window opens with the tab it shows, and the
// upload pages start the Python runtime only when the user turns to them.
MOutputFormat* MSavePanel::buildPage(int type)
{
    auto* built = new MOutputFormat(type, 0, rightPanel, pageFlag);
    built->setObjectName(QStringLiteral("MOutputForamt"));
    // Only the file pages take a name; an empty m_name leaves the page's default.
    if (type <= 1 && !m_name.isEmpty())
        built->setName(m_name);
    pageStack->addWidget(built);
    // built is captured so that a page that is no longer current stays silent.
    connect(built, &MOutputFormat::targetChanged, this, [this, built] {
        if (built == m_currentPage)
            emit targetChanged();
    });
    return built;
}

void MSavePanel::setName(const QString& name)
{
    if (name.isEmpty())
        return;
    m_name = name;
    if (formatPage)
        formatPage->setName(name);
    if (devicePage)
        devicePage->setName(name);
}

void MSavePanel::setDuration(qint64 value)
{
    duration = value;
    // Other pages get the value only when their tab is next selected.
    if (m_currentPage)
        m_currentPage->setDuration(value);
}

QPushButton* MSavePanel::formatButton() const
{
    return btnFormat;
}

QPushButton* MSavePanel::deviceButton() const
{
    return btnDevice;
}

QPushButton* MSavePanel::youTubeButton() const
{
    return btnYouTube;
}

QPushButton* MSavePanel::facebookButton() const
{
    return btnFacebook;
}

QPushButton* MSavePanel::vimeoButton() const
{
    return btnVimeo;
}
