# Linux system layer tests
