#pragma once
// Opening explanations: a requested name ("F15_1_3.rtf", an index title +
// ".rtf", a link's text + ".rtf") is turned into a file through the
// explanation map and shown read-only in the first-level viewer frmRtf1. Links
// in it open the default linked viewer; links in linked viewers stack further
// viewers in LinkedViews, up to 20 deep.

#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace mk {

class Session;
class frmRtf1;
class frmRtf2;

// The explanations' state in the session.
struct ExplanationState {
  QString RequestedExplanation;     // always ending in ".rtf"
  QString LastExplanation;          // last loaded into frmRtf1; survives the window
  bool ExplanationLoading = false;  // true while a viewer loads: links are not probed
  int LinkedViewCount = 0;          // slots of LinkedViews used
  int LinkDepth = 0;                // links followed in linked viewers since the last from frmRtf1
};
ExplanationState& explanationState(Session& session);
constexpr int MaxLinkDepth = 20;

// The viewers opened from linked viewers; a closed viewer leaves an empty slot.
std::vector<QPointer<frmRtf2>>& LinkedViews();

// The full path of the document for a name, or "": the program folder's
// "Kvofile" first, then the content root's "KVOFILE".
QString ResolveExplanation(Session& session, const QString& name);

// Requests `name` and shows it in frmRtf1 (the page's link areas, the index),
// asking first when it is the one shown last; a name without a document opens
// nothing.
void OpenExplanation(Session& session, const QString& name);

// Gives the current answer box the keyboard focus again, unless the
// explanation index is on screen.
void RefocusAnswerBox(Session& session);

// Where a followed link came from.
enum class LinkSource { FirstViewer, LinkedViewer };

// Follows a link whose text is `name` (without ".rtf"): from frmRtf1 it
// replaces every linked viewer by the default one; from a linked viewer it
// opens one more on top, refusing the 21st with a message.
void FollowLink(Session& session, LinkSource source, const QString& name);

// Closes every linked viewer and the default linked viewer.
void CloseLinkedViews(Session& session);

// Escape in any explanation viewer: closes the viewer on top (the last linked
// viewer still open, else the default linked viewer, else frmRtf1) and gives
// the next one the keys, so each press steps back by one explanation.
void closeTopExplanation();

// Makes Escape close `window` through `closeIt` wherever the focus is in it.
void closeOnEscape(QWidget* window, std::function<void()> closeIt);

// The loaded viewers, or nullptr.
frmRtf1* explanationViewer();
frmRtf2* defaultLinkedViewer();

// Called by the viewers as they close: a closed viewer is never reused.
void viewerClosed(QWidget* viewer);

// Hides frmRtf1 and the default linked viewer ("1ページ").
void hideExplanationViewers();

}  // namespace mk
