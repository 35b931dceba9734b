/*
 * list.h - singly linked lists of numbers
 */
#ifndef LIST_H
#define LIST_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

enum list_kind { LIST_EMPTY, LIST_SHORT, LIST_LONG };

struct node {
    struct node *next;
    int value;
};

/* Puts n in front of head and returns the new head. */
struct node *list_push(struct node *head, struct node *n);
struct node *list_reverse(struct node *head);
size_t list_length(const struct node *head);
enum list_kind list_classify(const struct node *head);
long list_sum(const struct node *head);

extern const char *const list_kind_names[];
extern unsigned list_pushes;

#ifdef LIST_DEBUG
void list_dump(const struct node *head);
#endif

#ifdef __cplusplus
}
#endif

#endif /* LIST_H */
