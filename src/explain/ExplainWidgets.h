#pragma once
// Small pieces shared by the explanation windows: placing controls in twips,
// coloured buttons, and the hand pointer shown over links.

#include <QCursor>
#include <QRect>
#include <QString>

#include "ui/Units.h"

class QAbstractButton;
class QPushButton;
class QWidget;

namespace mk {

// Button colours, &H00BBGGRR&: light yellow marks the button last used.
constexpr unsigned ButtonLit = 0x00C0FFFF;
constexpr unsigned ButtonUnlit = 0x00C0C0C0;

// A coloured button in "ＭＳ Ｐ明朝" bold at `points`, placed in twips; starts unlit.
QPushButton* makeColouredButton(QWidget* parent, const QString& caption, double points,
                                const QRect& twips, const QString& toolTip = QString());

// Sets a button's background (&H00BBGGRR&); buttonColour() reads it back.
void setButtonColour(QAbstractButton* button, unsigned bgrValue);
unsigned buttonColour(const QAbstractButton* button);

// Fills a widget's background with a colour (&H00BBGGRR&).
void setBackgroundColour(QWidget* widget, unsigned bgrValue);

// The hand pointer of the program folder's "H_point.cur" (with its own hot
// spot), or the system's pointing hand when that file cannot be read.
const QCursor& handPointer();

}  // namespace mk
