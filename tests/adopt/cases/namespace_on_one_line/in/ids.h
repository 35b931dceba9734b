/*
 * Declares two int functions in namespace ids, behind an include guard.
 */
#ifndef IDS_H
#define IDS_H
namespace ids {
int next();
int last();
}
#endif
