"use strict";
// The guest's page: check in, ask whether one won, and see the latest draw's winners.
(function () {
  const form = document.getElementById("checkin");
  const number = document.getElementById("number");
  const code = document.getElementById("code");
  const answer = document.getElementById("answer");
  const buttons = form.querySelectorAll("button");

  // What this phone checked in with, for the "did I win?" question.
  try {
    number.value = sessionStorage.getItem("number") || "";
    code.value = sessionStorage.getItem("code") || "";
  } catch (e) { /* storage off: the guest types again */ }

  function show(text, good) {
    answer.textContent = text;
    answer.className = good ? "good" : "bad";
  }

  async function send(what) {
    const body = new URLSearchParams({ number: number.value.trim(), code: code.value.trim() });
    buttons.forEach((b) => { b.disabled = true; });
    try {
      const response = await fetch(what, { method: "POST", body: body, cache: "no-store" });
      const reply = await response.json();
      const good = ["in", "again", "won", "notwon"].includes(reply.state);
      show(reply.message, good);
      if (good) {
        try {
          sessionStorage.setItem("number", number.value.trim());
          sessionStorage.setItem("code", code.value.trim());
        } catch (e) { /* nothing kept */ }
      }
      document.body.dataset.state = reply.state;
    } catch (e) {
      show("…", false);
    } finally {
      buttons.forEach((b) => { b.disabled = false; });
    }
  }

  form.addEventListener("submit", (event) => { event.preventDefault(); send("checkin"); });
  document.getElementById("ask").addEventListener("click", () => { if (form.reportValidity()) send("lookup"); });

  const prize = document.getElementById("prize");
  const list = document.getElementById("winners");
  let shown = -1;
  async function winners() {
    try {
      const response = await fetch("winners", { cache: "no-store" });
      const last = await response.json();
      if (last.draw === shown)
        return;
      shown = last.draw;
      list.replaceChildren();
      if (!last.draw) {
        prize.textContent = last.empty;
        return;
      }
      prize.textContent = last.caption ? last.level + " · " + last.caption : last.level;
      for (const n of last.numbers) {
        const item = document.createElement("li");
        item.textContent = n;
        list.appendChild(item);
      }
      document.body.dataset.draw = String(last.draw);
    } catch (e) { /* the next poll tries again */ }
  }
  winners();
  setInterval(winners, 4000);
})();
