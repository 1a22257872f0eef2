/*
 * Reads an effect's .conf file into an STFragmentInfo. The file is read whole, cut at its first
 * NUL byte and parsed as JSON; the shader path, the texture list and the parameter list are then
 * filled in that order. Each step returns its error code at once, so a failing file can leave
 * record partly filled. Every message names GLHiddenWidget::ParseConfCreateProgram.
 */
#include "render/EffectDescription.h"

#include <QDebug>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "render/STFragmentInfo.h"

namespace {

// The texture-unit limit of a pass, as the messages name it.
constexpr int kMaxTexturesCnt = 10;

// Appends one STTextureInfo per entry and loads its picture from dir + "texture/" + FILE. Returns
// 0 when all entries load, otherwise the first failing entry's code. Entries before it stay in
// record.textures, and so does the blank entry appended for the one that failed.
int readTextures(const QJsonArray& entries, const QString& dir, const QString& name, STFragmentInfo& record)
{
    for (const QJsonValue& value : entries) {
        // The size is checked before appending, so the 12th entry sees size 11 > 10 and fails; 11
        // textures are the most accepted.
        if (record.textures.size() > kMaxTexturesCnt) {
            qInfo() << "GLHiddenWidget::ParseConfCreateProgram error. great MAX_TEXTURES_CNT. effectname: " << name
                    << "MAX_TEXTURES_CNT: " << kMaxTexturesCnt;
            return -1;
        }
        record.textures.append(STTextureInfo());
        STTextureInfo& texture = record.textures.last();
        const QJsonObject entry = value.toObject();
        if (!entry.contains(QLatin1String("INDEX")) || !entry.contains(QLatin1String("FILE"))) {
            qInfo() << "GLHiddenWidget::ParseConfCreateProgram error. no index or file. effectname: " << name;
            return -1;
        }
        const QString type = entry.value(QLatin1String("TYPE")).toString();
        // A missing TYPE reads as an empty string and so also gives -3.
        if (type != QLatin1String("image")) {
            qInfo() << "GLHiddenWidget::ParseConfCreateProgram error. type isnot image. effectname: " << name
                    << " TYPE:" << type;
            return -3;
        }
        // A non-numeric INDEX reads as 0.
        texture.index = entry.value(QLatin1String("INDEX")).toInt();
        // dir is joined without a separator, so it must end with one, as it must for the .conf
        // path.
        texture.file = dir + QLatin1String("texture/") + entry.value(QLatin1String("FILE")).toString();
        QImageReader reader(texture.file);
        // The format comes from the file's bytes, not its suffix.
        reader.setDecideFormatFromContent(true);
        QImage picture = reader.read();
        if (picture.isNull()) {
            qInfo() << "GLHiddenWidget::ParseConfCreateProgram error canot load image file: " << texture.file;
            return -5;
        }
        // Every stored picture is RGBA8888, whatever the file held.
        if (picture.format() != QImage::Format_RGBA8888)
            picture = picture.convertToFormat(QImage::Format_RGBA8888);
        texture.image = std::make_shared<QImage>(std::move(picture));
    }
    return 0;
}

// Adds one STParaInfo per entry, keyed by the bare NAME. Returns 0, or -1 at the first entry
// lacking NAME, TYPE or DEFAULT, with earlier entries kept.
int readParams(const QJsonArray& entries, const QString& name, STFragmentInfo& record)
{
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        if (!entry.contains(QLatin1String("NAME")) || !entry.contains(QLatin1String("TYPE"))
            || !entry.contains(QLatin1String("DEFAULT"))) {
            qInfo() << "GLHiddenWidget::ParseConfCreateProgram error. no name or type or default."
                    << " effectname: " << name;
            return -1;
        }
        const QString paramName = entry.value(QLatin1String("NAME")).toString();
        STParaInfo param;
        // The shader-side name gets a u_ prefix: NAME "strength" gives "u_strength".
        param.name = QStringLiteral("u_%1").arg(paramName).toUtf8();
        param.type = entry.value(QLatin1String("TYPE")).toString();
        param.defaultValue = entry.value(QLatin1String("DEFAULT")).toVariant();
        // An absent MIN or MAX gives an invalid QVariant.
        param.minValue = entry.value(QLatin1String("MIN")).toVariant();
        param.maxValue = entry.value(QLatin1String("MAX")).toVariant();
        record.params.insert(paramName, param);
    }
    return 0;
}

} // namespace

int EffectDescription::read(const QString& dir, const QString& name, STFragmentInfo& record)
{
    const QString path = dir + name + QLatin1String(".conf");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qInfo() << "GLHiddenWidget::ParseConfCreateProgram error can't read theme file: " << path;
        return -1;
    }
    QByteArray bytes = file.readAll();
    file.close();
    // Everything from the first NUL byte on is dropped before parsing, so zero padding after the
    // JSON text is not parsed as trailing content.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        qInfo() << "GLHiddenWidget::ParseConfCreateProgram error. Failed to parse text message as JSON object. filename :"
                << path << "Error is:" << error.errorString();
        return -1;
    }
    if (!document.isObject()) {
        qInfo() << "GLHiddenWidget::ParseConfCreateProgram error. Received JSON message that is not an object: filename: "
                << path;
        return -2;
    }
    const QJsonObject root = document.object();

    // A missing or non-string SHADER also reads as empty and fails with -1.
    const QString shader = root.value(QLatin1String("SHADER")).toString();
    if (shader.isEmpty()) {
        qInfo() << "GLHiddenWidget::ParseConfCreateProgram error. fragFile is empty. effectname: " << name;
        return -1;
    }
    // The shader path is relative to dir, like the texture paths.
    record.fragFile = dir + shader;

    // An absent TEXTURES or PARAMS reads as an empty array and adds nothing; the parameters are
    // read only when every texture loaded.
    const int texturesResult = readTextures(root.value(QLatin1String("TEXTURES")).toArray(), dir, name, record);
    if (texturesResult != 0)
        return texturesResult;
    return readParams(root.value(QLatin1String("PARAMS")).toArray(), name, record);
}
