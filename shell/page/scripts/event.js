// The page side of the shell's event service: the page's listeners by event name, the function through
// which the shell delivers an event to them, and the one that removes a listener.
const eventListeners = Object.create(null);

shell.event = Object.freeze({
  listeners: eventListeners,
  deliver(eventName, eventData) {
    const handlers = eventListeners[eventName];
    if (!handlers) return;
    for (const handlerId of Array.from(handlers.values())) runCallback(handlerId, eventData);
  },
  unregisterListener(eventName, eventId) {
    const handlers = eventListeners[eventName];
    if (handlers) handlers.delete(eventId);
  },
});
