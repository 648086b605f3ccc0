// The coach's worker: rates each hand it is sent with the coach's module
// (talven-coach.wasm), on its own thread, and answers with the sentences and
// the time the rating took.
importScripts('talven-coach.js');
const coach = TalvenCoach();

self.onmessage = async (event) => {
  const { id, cards, boxes } = event.data;
  const module = await coach;
  const at = module._coach_hand() >> 1;
  module.HEAP16.set(cards, at);
  module.HEAP16.set(boxes, at + 25);
  const start = performance.now();
  const text = module.UTF8ToString(module._coach_rate());
  const ms = performance.now() - start;
  self.postMessage({ id, sentences: text.split('\n').filter((s) => s !== ''), ms });
};
