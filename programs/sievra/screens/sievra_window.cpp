namespace sievra { int sievra_main() { return 0; } }
