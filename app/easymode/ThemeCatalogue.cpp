/*
 * Keeps the easy mode's theme catalogue in two global lists: themes read from an ini catalogue or
 * a theme description XML, and theme music entries read from an XML list. Each loader allocates
 * records with new and appends them; the theme loaders then re-sort the whole list by orderId, and
 * clearThemeLists deletes everything. A theme's folder is the folder of the catalogue file it came
 * from, its filePath is that folder plus its fileName, and `installed` is probed from that path.
 * saveThemeTemplates writes the list back into the ini form that loadThemeTemplates reads.
 */
#include "easymode/ThemeCatalogue.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QXmlStreamReader>

#include <algorithm>

#include "easymode/MAudio.h"
#include "project/CatalogueReading.h"
#include "project/MThemeTemplate.h"
#include "shell/AppFolders.h"
#include "shell/SharedUtils.h"
#include "videoeditor/MExportAPI.h"

QList<MThemeTemplate*> themeTemplateList;
QList<MAudio*> themeAudioList;

namespace {

const QString kTemplateFile = QStringLiteral("template.ini");
// The key for the one description an ini catalogue carries; an XML Description whose LangID is
// "ENG" uses the same key.
const QString kEnglish = QStringLiteral("ENG");
// Resource picture used when an audio entry has no cover file on disk.
const QString kDefaultAudioImage = QStringLiteral(":/images/Skin/Main/audio_default.png");

// A stable sort, so themes with equal orderId keep the order they were appended in, across earlier
// loads as well. For example, an ini theme and a later XML theme that both have OrderID 3 stay in
// that order.
void sortThemes()
{
    std::stable_sort(themeTemplateList.begin(), themeTemplateList.end(),
                     [](const MThemeTemplate* a, const MThemeTemplate* b) { return a->orderId < b->orderId; });
}

// The folder of a catalogue file as the record keeps it: the path as given, not made absolute.
QString folderOf(const QString& file)
{
    // path() drops the file name but keeps the path relative if it was given that way. For
    // example, "data/template.ini" gives "data/", and a bare "template.ini" gives "./".
    return QFileInfo(file).path() + QLatin1Char('/');
}

// Needs filePath to already hold the folder and fileName to be read, and must run only once per
// theme, since it appends. For example, folder "data/" and fileName "x.txt" give "data/x.txt".
void setMainFile(MThemeTemplate& theme)
{
    theme.filePath += theme.fileName;
    theme.installed = isThemeFilePresent(&theme);
}

// Reads keys relative to the group that is current on `settings`, so the caller must have entered
// the theme's group first.
void readIniKeys(const QSettings& settings, MThemeTemplate& theme)
{
    theme.id = readText(settings, QStringLiteral("ID"));
    theme.orderId = readInt(settings, QStringLiteral("OrderID"));
    theme.name = readText(settings, QStringLiteral("Name"));
    theme.fileName = readText(settings, QStringLiteral("FileName"));
    theme.thumbnail = readText(settings, QStringLiteral("Thumbnail"));
    theme.sampleUrl = readText(settings, QStringLiteral("SampleUrl"));
    theme.downloadUrl = readText(settings, QStringLiteral("DownLoadUrl"));
    theme.txtTitleA = readInt(settings, QStringLiteral("TxtTitleA"));
    theme.txtTitleB = readInt(settings, QStringLiteral("TxtTitleB"));
    theme.txtEndA = readInt(settings, QStringLiteral("TxtEndA"));
    theme.txtEndB = readInt(settings, QStringLiteral("TxtEndB"));
    theme.audioId = readText(settings, QStringLiteral("AudioId"));
    theme.audioFile = readText(settings, QStringLiteral("AudioFile"));
    theme.titleALabel = readText(settings, QStringLiteral("TitleALabel"));
    theme.titleBLabel = readText(settings, QStringLiteral("TitleBLabel"));
    theme.endALabel = readText(settings, QStringLiteral("EndALabel"));
    theme.endBLabel = readText(settings, QStringLiteral("EndBLabel"));
    // The catalogue spells this one key without the second t and without the A.
    theme.txtTitleAVal = readText(settings, QStringLiteral("TxTitleVal"));
    theme.txtTitleBVal = readText(settings, QStringLiteral("TxtTitleBVal"));
    theme.txtEndAVal = readText(settings, QStringLiteral("TxtEndAVal"));
    theme.txtEndBVal = readText(settings, QStringLiteral("TxtEndBVal"));
    // Inserted for every ini theme, so each one has an English entry in its descriptions even when
    // the key is absent.
    theme.descriptions.insert(kEnglish, readText(settings, QStringLiteral("Description_ENG")));
}

// Reads the attributes of the element the reader is on, so it must be called while positioned on a
// Template start element. Here the txt and label attribute names start with a lower-case letter,
// and txtTitleAVal is spelled in full, unlike the ini keys. filePath is built here; the caller
// probes `installed`.
void readXmlAttributes(QXmlStreamReader& reader, MThemeTemplate& theme, const QString& folder)
{
    readXmlAttribute(reader, QStringLiteral("ID"), theme.id);
    readXmlIntAttribute(reader, QStringLiteral("OrderID"), theme.orderId);
    readXmlAttribute(reader, QStringLiteral("Name"), theme.name);
    theme.folder = folder;
    theme.filePath = folder;
    readXmlAttribute(reader, QStringLiteral("FileName"), theme.fileName);
    theme.filePath += theme.fileName;
    readXmlAttribute(reader, QStringLiteral("Thumbnail"), theme.thumbnail);
    readXmlAttribute(reader, QStringLiteral("SampleUrl"), theme.sampleUrl);
    readXmlAttribute(reader, QStringLiteral("DownLoadUrl"), theme.downloadUrl);
    readXmlIntAttribute(reader, QStringLiteral("txtTitleA"), theme.txtTitleA);
    readXmlIntAttribute(reader, QStringLiteral("txtTitleB"), theme.txtTitleB);
    readXmlIntAttribute(reader, QStringLiteral("txtEndA"), theme.txtEndA);
    readXmlIntAttribute(reader, QStringLiteral("txtEndB"), theme.txtEndB);
    readXmlAttribute(reader, QStringLiteral("AudioId"), theme.audioId);
    readXmlAttribute(reader, QStringLiteral("AudioFile"), theme.audioFile);
    readXmlAttribute(reader, QStringLiteral("titleALabel"), theme.titleALabel);
    readXmlAttribute(reader, QStringLiteral("titleBLabel"), theme.titleBLabel);
    readXmlAttribute(reader, QStringLiteral("endALabel"), theme.endALabel);
    readXmlAttribute(reader, QStringLiteral("endBLabel"), theme.endBLabel);
    readXmlAttribute(reader, QStringLiteral("txtTitleAVal"), theme.txtTitleAVal);
    readXmlAttribute(reader, QStringLiteral("txtTitleBVal"), theme.txtTitleBVal);
    readXmlAttribute(reader, QStringLiteral("txtEndAVal"), theme.txtEndAVal);
    readXmlAttribute(reader, QStringLiteral("txtEndBVal"), theme.txtEndBVal);
}

// Reads on from a Template start element to its end element, collecting its descriptions.
// False when the document ends (or breaks) first.
bool readToTemplateEnd(QXmlStreamReader& reader, MThemeTemplate& theme)
{
    while (!reader.atEnd()) {
        reader.readNext();
        // Description elements count at any depth inside the Template; one without a LangID is
        // ignored.
        if (reader.isStartElement() && reader.name() == QLatin1String("Description")) {
            const QString language = xmlAttributeText(reader, QStringLiteral("LangID"));
            if (!language.isEmpty())
                theme.descriptions.insert(language, xmlAttributeText(reader, QStringLiteral("About")));
        } else if (reader.isEndElement() && reader.name() == QLatin1String("Template")) {
            return true;
        }
    }
    return false;
}

} // namespace

// Turns each child group of the catalogue into one theme. folder and filePath are set before the
// keys are read, so that setMainFile can append fileName to the folder.
void loadThemeTemplates(const QString& iniFile)
{
    const QString file = catalogueFilePath(iniFile, kTemplateFile);
    qInfo() << "Load Template:" << file;
    std::unique_ptr<QSettings> settings = openCatalogue(file);
    // openCatalogue gives no settings object for a missing or refused file, and then nothing is
    // appended.
    if (!settings)
        return;
    const QString folder = folderOf(file);
    for (const QString& group : settings->childGroups()) {
        auto* theme = new MThemeTemplate;
        theme->folder = folder;
        theme->filePath = folder;
        // readIniKeys reads unprefixed keys, so they resolve only inside this group; endGroup
        // restores the root for the next one.
        settings->beginGroup(group);
        readIniKeys(*settings, *theme);
        settings->endGroup();
        setMainFile(*theme);
        themeTemplateList.append(theme);
    }
    sortThemes();
}

// The groups are written in list order, which is orderId order after any load.
void saveThemeTemplates(const QString& iniFile)
{
    QSettings settings(catalogueFilePath(iniFile, kTemplateFile), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    // Clearing first drops the groups of themes that are no longer in the list.
    settings.clear();
    for (const MThemeTemplate* theme : qAsConst(themeTemplateList)) {
        settings.beginGroup(QStringLiteral("Template_") + theme->id);
        settings.setValue(QStringLiteral("Name"), theme->name);
        // readIniKeys does not read Version back.
        settings.setValue(QStringLiteral("Version"), QStringLiteral("1.0"));
        settings.setValue(QStringLiteral("ID"), theme->id);
        settings.setValue(QStringLiteral("OrderID"), theme->orderId);
        settings.setValue(QStringLiteral("FileName"), theme->fileName);
        settings.setValue(QStringLiteral("Thumbnail"), theme->thumbnail);
        settings.setValue(QStringLiteral("SampleUrl"), theme->sampleUrl);
        settings.setValue(QStringLiteral("DownLoadUrl"), theme->downloadUrl);
        settings.setValue(QStringLiteral("TxtTitleA"), theme->txtTitleA);
        settings.setValue(QStringLiteral("TxtTitleB"), theme->txtTitleB);
        settings.setValue(QStringLiteral("TxtEndA"), theme->txtEndA);
        settings.setValue(QStringLiteral("TxtEndB"), theme->txtEndB);
        settings.setValue(QStringLiteral("TitleALabel"), theme->titleALabel);
        settings.setValue(QStringLiteral("TitleBLabel"), theme->titleBLabel);
        settings.setValue(QStringLiteral("EndALabel"), theme->endALabel);
        settings.setValue(QStringLiteral("EndBLabel"), theme->endBLabel);
        // Written under the same spelling that readIniKeys reads, so the value survives a save and
        // reload.
        settings.setValue(QStringLiteral("TxTitleVal"), theme->txtTitleAVal);
        settings.setValue(QStringLiteral("TxtTitleBVal"), theme->txtTitleBVal);
        settings.setValue(QStringLiteral("TxtEndAVal"), theme->txtEndAVal);
        settings.setValue(QStringLiteral("TxtEndBVal"), theme->txtEndBVal);
        settings.setValue(QStringLiteral("AudioId"), theme->audioId);
        settings.setValue(QStringLiteral("AudioFile"), theme->audioFile);
        // Only the English description is stored; descriptions in other languages taken from an
        // XML are not written.
        settings.setValue(QStringLiteral("Description_ENG"), theme->descriptions.value(kEnglish));
        settings.endGroup();
    }
    // sync() flushes to disk so that status() reports this write; a failure is only logged.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qInfo() << "Save Template failed:" << settings.fileName();
}

// Each Template start element found anywhere in the document starts a theme. If the document ends
// inside one, that partial theme is deleted and reading stops; themes completed before it stay in
// the list and are still sorted.
void loadThemeTemplateXml(const QString& xmlFile)
{
    qInfo() << "Load Template:" << xmlFile;
    const QString folder = folderOf(xmlFile);
    QXmlStreamReader reader(readTextFile(xmlFile));
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != QLatin1String("Template"))
            continue;
        auto* theme = new MThemeTemplate;
        readXmlAttributes(reader, *theme, folder);
        if (!readToTemplateEnd(reader, *theme)) {
            delete theme;
            break;
        }
        // filePath was already built by readXmlAttributes, so only the probe is left to do here.
        theme->installed = isThemeFilePresent(theme);
        themeTemplateList.append(theme);
    }
    sortThemes();
}

// Entries are appended in document order and are not sorted.
void loadThemeAudioList(const QString& xmlFile)
{
    // Unlike folderOf, this folder has no trailing slash, so one is added when joining. For
    // example, list "music/list.xml" with FileName "a.mp3" gives "music/a.mp3".
    const QString folder = QFileInfo(xmlFile).path();
    QXmlStreamReader reader(readTextFile(xmlFile));
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != QLatin1String("Audio"))
            continue;
        auto* audio = new MAudio;
        audio->id = xmlAttributeText(reader, QStringLiteral("ID"));
        audio->name = xmlAttributeText(reader, QStringLiteral("Name"));
        const QString file = xmlAttributeText(reader, QStringLiteral("FileName"));
        // A name leading out of the list's folder is kept as a record without a file.
        if (staysInside(folder, file))
            audio->filePath = folder + QLatin1Char('/') + file;
        audio->style = xmlAttributeText(reader, QStringLiteral("Style"));
        // Runs after filePath is settled, so that the length is probed from the entry's own file.
        audio->updateDuration();
        themeAudioList.append(audio);
    }
}

// Empty for a null theme, an empty path, a fileName that leads out of the theme's folder, or a
// file that will not open; otherwise the whole file decoded as UTF-8.
QString readThemeFile(const MThemeTemplate* theme)
{
    if (!theme)
        return QString();
    qInfo() << "Read Theme:" << theme->filePath;
    if (theme->filePath.isEmpty() || !staysInside(theme->folder, theme->fileName))
        return QString();
    QFile file(theme->filePath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString getThemeAudioImage(const QString& audio)
{
    const QString cover = exportApiGetAudioImage(audio, -1, -1);
    // Falls back to the resource picture when no cover path is given or the file does not exist.
    return !cover.isEmpty() && QFileInfo::exists(cover) ? cover : kDefaultAudioImage;
}

void clearThemeLists()
{
    // Each list is emptied right after its records are deleted, so neither list keeps pointers to
    // freed records.
    qDeleteAll(themeTemplateList);
    themeTemplateList.clear();
    qDeleteAll(themeAudioList);
    themeAudioList.clear();
}
