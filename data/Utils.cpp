#include "data/Utils.h"

#include "data/IniFile.h"
#include "data/ModServ.h"

namespace quadrillo {

QString ReadSetting(const QString &section, const QString &key)
{
    const IniFile ini = IniFile::load(ModServ::instance().configPath());
    return ini.exists() ? ini.value(section, key, QString()) : QString();
}

void WriteSetting(const QString &section, const QString &key, const QString &value)
{
    IniFile ini = IniFile::load(ModServ::instance().configPath());
    if (!ini.exists())
        return;
    ini.setValue(section, key, value);
    ini.save();
}

} // namespace quadrillo
