// A program that is nothing but its version record: linked with --gc-sections, it shows that
// the record outlives the linker's clean-up, and being small it is cheap to copy and break.
int main() {
    return 0;
}
