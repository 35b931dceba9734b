/* Declares gone, an int function that takes no arguments. */
int gone(void);
