/*
 * Sets one parameter value of a record copy after checking that the record is built and has that
 * parameter.
 */
#include "render/STFragmentInfo.h"

#include <QDebug>

int assignFragInfo(STFragmentInfo& info, const QString& name, const QString& value, const QString& type)
{
    auto param = info.params.find(name);
    if (info.program == 0 || param == info.params.end()) {
        qInfo() << "OvObject::assignFragInfo error. program: " << info.program << " name: " << name
                << " value: " << value;
        return -1;
    }
    // Only the value changes, and `type` is not compared with the parameter's own type. Text that
    // does not parse becomes 0.
    if (type == QLatin1String("float")) {
        param->defaultValue = value.toFloat();
    } else if (type == QLatin1String("int")) {
        param->defaultValue = value.toInt(nullptr, 10);
    } else {
        qInfo() << "assignFragInfo error type: " << type;
        return -1;
    }
    return 0;
}
