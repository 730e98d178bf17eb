#pragma once

#include <QString>

// The program's title, the caption of its error boxes and information messages.
QString applicationTitle();

// The error box text: a full stop is added when the message is not empty and its last
// character has a higher code than the full stop.
QString withFullStop(const QString& message);

// Modal error box: stop icon, OK, the application title as caption.
void showErrorBox(const QString& message);

// Modal question centred on the screen: question icon, caption "Confirm", Yes (default)
// and No (also Escape). True only for Yes.
bool askConfirmation(const QString& question);

// Modal message centred on the screen: no icon, the application title as caption, OK.
void showInformation(const QString& message);
