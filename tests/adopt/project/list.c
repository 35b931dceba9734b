/*
 * list.c - singly linked lists of numbers
 */

#include "list.h"

#ifdef LIST_DEBUG
#include <stdio.h>
#endif

/* Indexed by enum list_kind, so the order must follow that enum. */
const char *const list_kind_names[] = {"empty", "short", "long"};
unsigned list_pushes;

enum list_kind
list_classify(const struct node *head)
{
    size_t length = list_length(head);
    if (length == 0)
        return LIST_EMPTY;
    /* One to three nodes are short, four or more long. */
    return length < 4 ? LIST_SHORT : LIST_LONG;
}

/* Links n itself rather than a copy, so the node must outlive its use in the list. */
struct node *
list_push(struct node *head, struct node *n)
{
    n->next = head;
    ++list_pushes;
    return n;
}

struct node *
list_reverse(struct node *head)
{
    struct node *reversed = NULL;
    while (head) {
        /* Saved first, because the next statement overwrites the link to the rest of the list. */
        struct node *next = head->next;
        head->next = reversed;
        reversed = head;
        head = next;
    }
    return reversed;
}

size_t
list_length(const struct node *head)
{
    size_t length = 0;
    for (; head; head = head->next)
        ++length;
    return length;
}

long
list_sum(const struct node *head)
{
    long sum = 0;
    for (; head; head = head->next)
        sum += head->value;
    return sum;
}

#ifdef LIST_DEBUG
void
list_dump(const struct node *head)
{
    for (; head; head = head->next)
        printf("%d\n", head->value);
}
#endif
