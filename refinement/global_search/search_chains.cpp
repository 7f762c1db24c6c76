// The chains of the searches: each in a process of its own on the run's
// model, its screen lines and stops kept in its record, the records
// replayed in chain order.
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/process_blocks.h"
#include "platform/runtime/random.h"
#include "platform/runtime/stop.h"
#include "refinement/global_search/search_detail.h"
#include "refinement/sinks.h"

namespace tessaro::search_detail {

namespace {

// Event kinds of the record kept here; the searches use lower-case ones.
constexpr char line_event = 'M', value_event = 'V', box_event = 'B', stop_event = 'S';

// Thrown by the stop handler to unwind the search body. It carries nothing, because the code and
// text are already in the record.
struct Chain_Stopped : std::exception {};

}  // namespace

// The record's lines and stops as the run's own; the rest to on_event.
void replay_chain(const std::string& record, const std::function<void(char kind, Chain_Reader& in)>& on_event);

// A read past the end gives zeros and moves to the end, so the replay loop stops: with 5 bytes
// left, an 8-byte read yields 0.
void Chain_Reader::raw(void* p, std::size_t n) {
  if (at_ + n > b_.size()) {
    std::memset(p, 0, n);
    at_ = b_.size();
    return;
  }
  std::memcpy(p, b_.data() + at_, n);
  at_ += n;
}

void run_chains(int n, const std::vector<std::int32_t>& seed,
                const std::function<void(int c, Chain_Record& record)>& body,
                const std::function<void(char kind, Chain_Reader& in)>& on_event) {
  const auto replay = [&](int b, const rt::Block_Outcome& o) {
    // A chain that is not done has its failure message, not a record, in o.bytes.
    if (!o.done)
      stop_warning_box(" Search chain " + std::to_string(b + 1) + " ended without its result: " + o.bytes, 1);
    replay_chain(o.bytes, on_event);
  };
  rt::process_blocks(
      n,
      [&](int b) {
        Chain_Record record;
        std::vector<std::int32_t> words(seed);
        // The seed is cut or padded with zeros to eight words before the last one takes the
        // zero-based chain number.
        words.resize(8, 0);
        words[7] = b;
        rt::random_seed_put(words);
        Sink_Bodies capture;
        capture.message_line = [&](std::string_view t) {
          record.kind(line_event);
          record.text(t);
        };
        capture.value_line = [&](std::string_view t, std::int32_t i, float r, std::int32_t k) {
          record.kind(value_event);
          record.text(t);
          record.i64(i);
          record.f32(r);
          record.i64(k);
        };
        capture.stop_warning = [&](std::string_view t, std::int32_t stop) {
          record.kind(box_event);
          record.text(t);
          record.i64(stop);
        };
        // A chain cannot ask the user: the answer keeps its length and comes back blank.
        capture.read_answer = [](std::string& answer, std::int32_t) { answer.assign(answer.size(), ' '); };
        capture.live_plot = [](std::int32_t) {};
        // The finish count stays as it was, so a chain does not act on a request itself.
        capture.stop_request = [](std::int32_t&) {};
        install_sink_bodies(capture);
        rt::set_stop_handler([&](int code, std::string_view t) {
          record.kind(stop_event);
          record.i64(code);
          record.text(t);
          // The throw keeps the code that asked for the stop from running on. The events recorded
          // before it are still replayed first.
          throw Chain_Stopped{};
        });
        try {
          body(b + 1, record);
        } catch (const Chain_Stopped&) {
        }
        return std::move(record.bytes());
      },
      replay);
}

void replay_chain(const std::string& record, const std::function<void(char kind, Chain_Reader& in)>& on_event) {
  Chain_Reader in(record);
  while (!in.at_end()) {
    const char k = in.kind();
    switch (k) {
      case line_event: window_message_writer(in.text()); break;
      case value_event: {
        const std::string t = in.text();
        const auto i = static_cast<std::int32_t>(in.i64());
        const float r = in.f32();
        // The earlier fields are read in statements of their own, since C++ leaves the order of
        // argument evaluation open and the reader must advance in the order of writing.
        message_with_values(t, i, r, static_cast<std::int32_t>(in.i64()));
        break;
      }
      case box_event: {
        const std::string t = in.text();
        stop_warning_box(t, static_cast<std::int32_t>(in.i64()));
        break;
      }
      case stop_event: {
        const auto code = static_cast<int>(in.i64());
        rt::stop_program(code, in.text());
      }
      // on_event has to read exactly the fields written for its kind; otherwise the next kind byte
      // is taken from the middle of a value.
      default: on_event(k, in);
    }
  }
}

}  // namespace tessaro::search_detail
