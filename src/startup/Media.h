#pragma once
// The install configuration and the scans for the content disc and the data
// floppy. Nothing is cached: every call reads the file and the drives again.

#include <QString>
#include <functional>

namespace mk {

class Session;
struct Locations;

// ("Yes","Yes") -> "YY", ("No","Yes") -> "NY", ("No","No") -> "NN",
// ("Yes","No") -> "YN"; any other pair (case matters) -> "".
QString installModeFromFields(const QString& content, const QString& data);

// Reads program folder + "/data/CDFD.dat" into InstallMode and gives it. When
// the file is missing the user is told to reinstall and the program ends
// (EndProgram); an unreadable file gives "".
QString ReadInstallMode(Session& s);

// True exactly for "RolkaXm", "ROLKAXM" and "ROLKAM".
bool IsContentLabel(const QString& label);

// Sets ContentRoot and ContentLabel: the program folder's "CDROM" when no disc
// is used, otherwise the first CD-ROM drive whose label IsContentLabel (or the
// last drive and label examined).
void FindContentDisc(Session& s);

// Sets StudentFolder and DataMediumMark: the student's folder under UserRoot
// when no floppy is used, otherwise the first removable drive labelled "KVO"
// (DataMediumMark "KVO") or the last one examined with its label.
void FindDataFloppy(Session& s);

// Clears ContentRoot, ContentLabel, StudentFolder and DataMediumMark and runs
// both scans again. The content disc is confirmed when IsContentLabel(ContentLabel),
// the data medium when DataMediumMark is "KVO".
void RediscoverMedia(Session& s);

// How asking for a medium ended.
enum class MediumAnswer { Confirmed, Cancelled, Missed };
inline constexpr int MediumTries = 3;

// The one way the program asks for its disc or floppy: up to three times it
// runs `find` and checks `found`; after each miss it asks `question` with
// Retry and Cancel. Missed when the third try found nothing; what follows
// then (going on, ending, "not saved") is the caller's. `stop` (optional)
// ends the asking at once when a scan has asked the program to end.
MediumAnswer askForMedium(const std::function<void()>& find, const std::function<bool()>& found,
                          const QString& question, const std::function<bool()>& stop = {});

// The same for the student's data medium once the page is up (the first
// restore and the closing): each try scans both media again into `places`;
// the medium is there when DataMediumMark is "KVO".
MediumAnswer askForDataMedium(Session& s, const QString& question);

}  // namespace mk
