namespace orbitra { int orbitra_main() { return 0; } }
