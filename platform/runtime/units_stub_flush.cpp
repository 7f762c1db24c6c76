// Placeholder until the unit table lands: nothing to flush.
namespace rt {
void flush_all_units_for_stop() {}
}  // namespace rt
