// An include guard is no group the build may leave out.
#ifndef ROADS_H
#define ROADS_H

void called();
inline void guarded() { called(); }

#endif
