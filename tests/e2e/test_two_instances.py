"""Two instances of the program in one program directory, as the installed start script runs
them: while one evaluates its cumulative-frequency chart, the other is told so and touches none
of the exchange files, and the first draws its own points."""
import os

from harness import Scenario, Session, main, wait_for

NAVY = (0, 0, 128)


class TwoInstances(Scenario):
    def chart_colours(self, s):
        x, y, w, h = s.geometry(s.frame)
        return s.settled_colours((x, y + h * 56 // 100, w, h * 38 // 100))

    def cumulative_chart(self, s):
        s.focus_sheet()
        s.key("ctrl+Home", "Down", "Right")
        s.menu("y", "s")  # Summenhäufigkeit
        s.answer("Summenhäufigkeit auswählen")

    def test_the_second_run_is_told_and_the_first_draws_its_own_points(self):
        a = Session(start=False)
        self.addCleanup(a.close)
        b = Session(start=False)
        self.addCleanup(b.close)
        self.s = a
        b.prog = a.prog
        b.env["ZUPGRAF_HOME"] = a.prog
        # vk_e7 takes its time, so that the two runs meet.
        real = os.path.join(a.prog, "vk_e7.real")
        os.rename(os.path.join(a.prog, "vk_e7"), real)
        with open(os.path.join(a.prog, "vk_e7"), "w") as f:
            f.write('#!/bin/sh\nsleep 3\nexec "%s" "$@"\n' % real)
        os.chmod(os.path.join(a.prog, "vk_e7"), 0o755)
        a.start()
        b.start()
        # The second instance's sheet differs from the first's in one value.
        b.focus_sheet()
        b.key("ctrl+Home", "Down", "Down", "Right")
        b.type("99")
        b.key("Return")
        self.cumulative_chart(a)
        self.cumulative_chart(b)
        empty = self.chart_colours(a)

        a.menu("g", "n")  # Neu berechnen
        a.answer("Summenhäufigkeit berechnen")  # Ja
        a.wait_window("Summenhäufigkeit wird berechnet")
        with open(os.path.join(a.prog, "temp.txt"), "rb") as f:
            input_a = f.read()

        b.menu("g", "n")
        b.answer("Summenhäufigkeit berechnen")
        # Its run is refused with a message, not started.
        b.answer("Achtung", timeout=10)
        self.assertEqual(b.find_window("Summenhäufigkeit wird berechnet"), [])
        b.wait_idle()
        # The first run's input is still its own.
        with open(os.path.join(a.prog, "temp.txt"), "rb") as f:
            self.assertEqual(f.read(), input_a)

        # The first run ends and draws the points of both its series.
        wait_for("the points", lambda: self.chart_colours(a)[NAVY] - empty[NAVY] > 2000, timeout=50)
        a.wait_idle(50)
        self.assertEqual(a.find_window("Achtung"), [])

        # Now the second instance's run goes through.
        b.menu("g", "n")
        b.answer("Summenhäufigkeit berechnen")
        wait_for("the points in the second", lambda: self.chart_colours(b)[NAVY] - empty[NAVY] > 2000, timeout=50)
        b.wait_idle(50)
        a.quit()
        b.quit()


if __name__ == "__main__":
    main()
