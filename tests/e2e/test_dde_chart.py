"""The companion program's data, sent by DDE SETDATA, are drawn as a chart, not as an empty
probability grid."""
import ddepeer
from harness import ProgramTest, main, wait_for


def coloured(px):
    """Pixels of a fill colour: neither white, black nor a grey of the grid and the labels."""
    return sum(1 for r, g, b in px if max(r, g, b) - min(r, g, b) > 60)


class SetDataChart(ProgramTest):
    def test_setdata_draws_bars(self):
        s = self.s
        peer = ddepeer.Peer(s.run)
        self.addCleanup(peer.close)
        peer.initiate()
        self.assertEqual(peer.poke("REGISTER", "ZUP-HAUSHALT")[0], (0, False, True))

        sheet = "\tCSB\tBSB5\r\nMo\t30\t12\r\nDi\t35\t20\r\nMi\t40\t16\r\nDo\t32\t25\r\n"
        self.assertEqual(peer.poke("SETDATA", sheet)[0], (0, False, True))
        self.assertEqual(peer.poke("GRAPH_MAXIMIZE", "")[0], (0, False, True))
        s.wait_idle()

        # The middle of the maximised chart window: bars fill a good part of it.
        x, y, w, h = s.geometry(s.frame)
        region = (x + w // 8, y + h // 4, w * 3 // 4, h // 2)
        area = region[2] * region[3]
        counts = []

        def bars_drawn():
            counts.append(coloured(s.pixels(*region)))
            return counts[-1] > area // 20

        wait_for("bars in the chart", bars_drawn, timeout=15, step=0.5)
        peer.terminate()


if __name__ == "__main__":
    main()
