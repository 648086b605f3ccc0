// The coach's worker: rates each hand it is sent with the coach's module
// (talven-coach.wasm), on its own thread, and answers with the sentences and
// the time the rating took, or why it could not.
importScripts('talven-coach.js');
const coach = TalvenCoach();

self.onmessage = async (event) => {
  const { id, cards, boxes } = event.data;
  const detail = (error) => String((error && error.message) || error);
  let module;
  try {
    module = await coach;
  } catch (error) {
    self.postMessage({ id, error: 'its module did not load', detail: detail(error) });
    return;
  }
  try {
    const at = module._coach_hand() >> 1;
    module.HEAP16.set(cards, at);
    module.HEAP16.set(boxes, at + 25);
    const start = performance.now();
    const text = module.UTF8ToString(module._coach_rate());
    const ms = performance.now() - start;
    self.postMessage({ id, sentences: text.split('\n').filter((s) => s !== ''), ms });
  } catch (error) {
    self.postMessage({ id, error: 'the rating stopped', detail: detail(error) });
  }
};
