/* The process floor: a program that does nothing but return. */
int main(void) { return 0; }
