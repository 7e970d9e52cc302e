#pragma once
// Access to a protected section ("GESTVOL", "ELSERV", "ADMIN", "SOCI").
//
// requestSectionAccess: sets `ModServ::RequestedSection`, shows the password
// window modally over `parent` (over the main window when none), and answers
// true only when the window closed with "Ok" on the right password of that
// section. Afterwards `RequestedSection` is empty and `AccessGranted` false
// again: the answer is the only grant, valid for the one opening the caller
// is about to do. A refusal shows nothing; a caller that must say so shows
// its own message (the settings action calls showPasswordRefused()).
#include <QString>

class QWidget;

namespace quadrillo {

class ModServ;

bool requestSectionAccess(ModServ &mod, const QString &section, QWidget *parent = nullptr);

// The information message after a refused "ADMIN" password: a line break,
// "Password non valida!", a line break and a further one (button OK).
QString passwordRefusedText();
void showPasswordRefused();

} // namespace quadrillo
