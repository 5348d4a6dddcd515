// Whether Qt will find the X display it shows its windows on. Without one,
// Qt's own start aborts with advice to reinstall; the program instead says
// what it needs and ends.
#pragma once

#include <string>

// Empty when a display can be opened (or another Qt platform is named);
// otherwise the words for the user.
std::string missing_graphical_session();
