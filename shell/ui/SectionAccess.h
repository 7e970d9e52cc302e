#pragma once
// Access to a protected section ("GESTVOL", "ELSERV", "ADMIN", "SOCI"): sets
// the requested section, shows the password window modally, clears the
// request and answers whether access was granted.
#include <QString>

class QWidget;

namespace quadrillo {

bool requestSectionAccess(const QString &section, QWidget *parent = nullptr);

} // namespace quadrillo
