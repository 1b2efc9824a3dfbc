// The console's one script: the live feed (server-sent events from the store's change bus),
// fields that follow a set made elsewhere, and the pending apply's countdown.
"use strict";

(function () {
  const feed = document.getElementById("feed");
  const state = document.getElementById("live-state");
  const kFeedLines = 40;

  function addLine(text) {
    if (!feed) return;
    const line = document.createElement("li");
    line.textContent = text;
    feed.insertBefore(line, feed.firstChild);
    while (feed.children.length > kFeedLines) feed.removeChild(feed.lastChild);
  }

  // A field whose store item was set by anyone shows the new value; one being edited is marked
  // instead, so that nothing typed is lost.
  function follow(change) {
    if (change.change !== "set" || change.masked) return;
    const key = change.section + "." + change.item;
    for (const input of document.querySelectorAll("input[data-item]")) {
      if (input.dataset.item !== key) continue;
      if (document.activeElement === input && input.value !== input.defaultValue) {
        input.classList.add("stale");
        continue;
      }
      if (input.type === "password") continue;
      input.value = change.value;
      input.defaultValue = change.value;
      input.classList.add("updated");
    }
  }

  const events = new EventSource("/events");
  events.addEventListener("hello", () => {
    if (state) state.textContent = "live";
    document.body.dataset.live = "1";
  });
  // A page of store items is shown again once the changes have settled, unless a field of it
  // is being typed into.
  let again = null;
  function reloadFor(change) {
    const followed = document.body.dataset.follow;
    if (!followed) return;
    if (followed !== "any" && followed !== String(change.section)) return;
    if (document.activeElement && document.activeElement.tagName === "INPUT") return;
    clearTimeout(again);
    again = setTimeout(() => location.reload(), 400);
  }
  events.addEventListener("change", (message) => {
    const change = JSON.parse(message.data);
    addLine(change.text);
    follow(change);
    reloadFor(change);
  });
  events.addEventListener("bus", (message) => addLine(JSON.parse(message.data).text));
  events.addEventListener("gap", () => addLine("(some changes were missed: reload the page)"));
  events.onerror = () => {
    if (state) state.textContent = "reconnecting";
  };

  // The pending apply: seconds left, then the page again once the store has put it back.
  const apply = document.getElementById("apply");
  if (apply) {
    const deadline = Number(apply.dataset.deadline);
    const left = document.getElementById("apply-left");
    const tick = () => {
      const seconds = Math.max(0, Math.round(deadline - Date.now() / 1000));
      left.textContent = String(seconds);
      if (seconds <= 0) {
        clearInterval(timer);
        const again = new URLSearchParams(location.search);
        again.delete("note");
        const query = again.toString();
        setTimeout(() => location.replace(location.pathname + (query ? "?" + query : "")), 1500);
      }
    };
    const timer = setInterval(tick, 500);
    tick();
  }
})();

// Downloads under way: their rows again each half second until they have ended.
(function () {
  const tasks = document.getElementById("tasks");
  if (!tasks) return;
  const poll = async () => {
    if (!tasks.querySelector("table[data-running]")) return;
    const answer = await fetch("/downloads?part=tasks", { credentials: "same-origin" });
    if (answer.ok) tasks.innerHTML = await answer.text();
    setTimeout(poll, 500);
  };
  setTimeout(poll, 500);
})();
